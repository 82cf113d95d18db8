// The facade's economy: status, refills, the video bonus, exchange offers, the mini-game spin and its ad
// bonus, the shop lists and the premium items.
#include <gtest/gtest.h>

#include "api/client/server_conversions.h"
#include "game_server_fixture.h"

namespace narravel::test {
namespace {

using api::AssetGroup;
using api::GameServer;

class GameServerEconomyTest : public GameServerFixture {
protected:
    // The base constructor builds the operator server from this setup, so Scenario has to be
    // static: it runs before any part of this class exists.
    GameServerEconomyTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        GameServerSetup s;
        // Both items are appended to the default catalogue, which already offers one, so they take
        // positions 1 and 2. The Tickets item at position 2 carries its own number 3, which lets a
        // test tell a position from an item number.
        s.catalogue.exchangeItems.push_back({2, AssetGroup::Rubies, 1, AssetGroup::Points, 50, "Ruby", "For points"});
        s.catalogue.exchangeItems.push_back({3, AssetGroup::Tickets, 2, AssetGroup::Points, 30, "Tickets", "Two"});
        // The entries are served in order, one per spin. The first has a named prize, the second
        // has negative points and prize 0, and the third is unavailable until the given time with
        // a prize number that has no symbol.
        s.catalogue.spins = {{10, 3, 1, std::string("net-a"), true, 0},
                             {-5, 0, 0, std::nullopt, true, 0},
                             {0, 6, 0, std::nullopt, false, 1767225600},
                             {4, 1, 2, std::string("net-b"), true, 0}};
        return s;
    }
};

// These numbers are what the shop lists carry as currency: an offer of tickets paid in points
// shows currency 1 and price currency 2. Other, and a value outside the named groups, both give
// -1.
TEST(GameServerCurrency, ByAssetGroup) {
    EXPECT_EQ(api::ConvertAssetGroup(AssetGroup::Rubies), 0);
    EXPECT_EQ(api::ConvertAssetGroup(AssetGroup::Tickets), 1);
    EXPECT_EQ(api::ConvertAssetGroup(AssetGroup::Points), 2);
    EXPECT_EQ(api::ConvertAssetGroup(AssetGroup::Other), -1);
    EXPECT_EQ(api::ConvertAssetGroup(static_cast<AssetGroup>(9)), -1);
}

TEST(GameServerPremiumItems, NoListGivesNone) {
    // A missing list stays missing and does not turn into an empty one, so a caller can tell the
    // two apart.
    EXPECT_FALSE(api::ConvertLocalProducts(std::nullopt));
    // The six numbers checked below all differ, so two swapped fields cannot pass unnoticed.
    api::PurchasedItem item{4, "P4", 0, 1, 102, 3, 5, 6, 2};
    const auto list = api::ConvertLocalProducts(std::vector<std::optional<api::PurchasedItem>>{item});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    const api::LocalProductEntry& e = list->front();
    EXPECT_EQ(e.id, "P4");
    EXPECT_EQ(e.dramaId, 1);
    EXPECT_EQ(e.episodeId, 102);
    EXPECT_EQ(e.chapterId, 3);
    EXPECT_EQ(e.rubyPrice, 5);
    EXPECT_EQ(e.ticketPrice, 6);
    EXPECT_EQ(e.purchasedCount, 2);
}

TEST(GameServerSymbols, ByPrize) {
    EXPECT_EQ(GameServer::SymbolForPrize(3), "Tolvern");
    EXPECT_EQ(GameServer::SymbolForPrize(5), "seven");
    EXPECT_FALSE(GameServer::SymbolForPrize(0));
    EXPECT_FALSE(GameServer::SymbolForPrize(6));
    // Prizes 1, 2 and 4 have two symbols each and either is accepted. Each result is stored before
    // the comparison, so both halves of the condition look at the same pick and not at two
    // separate calls.
    for (int i = 0; i < 20; ++i) {
        const auto a = GameServer::SymbolForPrize(1);
        EXPECT_TRUE(a == "cherry" || a == "heart");
        const auto b = GameServer::SymbolForPrize(2);
        EXPECT_TRUE(b == "lemon" || b == "rabbit");
        const auto c = GameServer::SymbolForPrize(4);
        EXPECT_TRUE(c == "kun" || c == "chan");
    }
}

TEST_F(GameServerEconomyTest, ExchangeByPositionAndRefusedIdsSendNothing) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    // Counted after the login, so that any difference later can only come from the exchange
    // requests.
    const size_t before = op.Calls().size();
    // An id is the text of a position in the offer list. With three offers 0 to 2 are valid, so
    // "3" is one past the end; the others are not a number, negative and empty.
    for (const std::string id : {"x", "-1", "3", ""}) {
        EXPECT_FALSE(Run<api::UserStatus>([&](auto ok, auto fail) { gs.RequestExchange(id, ok, fail); }));
        EXPECT_EQ(failure, "Product with id " + id + " not Found");
    }
    EXPECT_EQ(op.Calls().size(), before);

    // Position 2 is the Tickets item, and the request carries that item's own number 3 with amount
    // 2 and price 30. The balance shows the trade: 100 points less 30 leaves 70, and 5 tickets
    // plus 2 makes 7.
    auto r = Run<api::UserStatus>([&](auto ok, auto fail) { gs.RequestExchange("2", ok, fail); });
    ASSERT_TRUE(r);
    const auto calls = CallsOf("Api060004Endpoint");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].json.find(R"("asset_id":"3","asset_num":"2")"), std::string::npos) << calls[0].json;
    EXPECT_NE(calls[0].json.find(R"("exchange_asset_num":"30")"), std::string::npos) << calls[0].json;
    EXPECT_EQ(std::get<0>(*r).points, 70);
    EXPECT_EQ(std::get<0>(*r).tickets, 7);
}

TEST_F(GameServerEconomyTest, SpinsGiveSymbolsAndNeverNegativePoints) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    // EXPECT is used here because ASSERT returns without a value and cannot stand in a lambda that
    // returns one. A failed spin therefore yields an empty result, and the checks after it still
    // run.
    auto spin = [&] {
        auto r =
            Run<api::MinigameResult, api::UserStatus>([&](auto ok, auto fail) { gs.RequestMinigameStart(ok, fail); });
        EXPECT_TRUE(r);
        return r ? std::get<0>(*r) : api::MinigameResult{};
    };
    auto a = spin();
    EXPECT_EQ(a.symbol, "Tolvern");
    EXPECT_EQ(a.points, 10);
    EXPECT_EQ(a.adFactor, 1);
    EXPECT_EQ(a.adNetwork, "net-a");
    // The second entry holds -5 points, which the facade reports as 0.
    auto b = spin();
    EXPECT_EQ(b.points, 0);
    EXPECT_FALSE(b.symbol);
    // An unavailable spin still arrives through the success callback, with the time from which the
    // next one is possible.
    auto c = spin();
    EXPECT_FALSE(c.symbol);
    EXPECT_FALSE(c.isAvailable);
    EXPECT_EQ(c.availableAt, 1767225600);

    // The user starts with 100 points, as the exchange test shows with 70 left after paying 30, so
    // the status after the bonus is ten points higher.
    auto bonus = Run<api::UserStatus>([&](auto ok, auto fail) { gs.RequestMinigameAdBonus(ok, fail); });
    ASSERT_TRUE(bonus);
    EXPECT_EQ(std::get<0>(*bonus).points, 110);
}

TEST_F(GameServerEconomyTest, StatusRefillAndVideoBonus) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    auto s = Run<api::UserStatus>([&](auto ok, auto fail) { gs.GetUserStatus(ok, fail); });
    ASSERT_TRUE(s);
    EXPECT_EQ(std::get<0>(*s).tickets, 5);
    EXPECT_EQ(std::get<0>(*s).languageTitle, "English");
    // The bool tells whether anything was granted. A refill that is not due is an answer and not a
    // failure, so the success callback runs with false.
    auto refill = Run<bool, api::UserStatus>([&](auto ok, auto fail) { gs.RequestTicketRefill(ok, fail); });
    ASSERT_TRUE(refill);
    EXPECT_FALSE(std::get<0>(*refill)); // already full
    auto video = Run<bool, api::UserStatus>([&](auto ok, auto fail) { gs.RequestVideoBonus(ok, fail); });
    ASSERT_TRUE(video);
    EXPECT_TRUE(std::get<0>(*video));
    // One ruby more than the 10 the user starts with.
    EXPECT_EQ(std::get<1>(*video).rubies, 11);
}

TEST_F(GameServerEconomyTest, ShopListsComeFromTheLogin) {
    auto& gs = Server();
    // Before the login the call succeeds with two missing lists; it does not fail.
    auto none = Run<std::optional<std::vector<api::ShopProduct>>, std::optional<std::vector<api::ExchangeOffer>>>(
        [&](auto ok, auto fail) { gs.GetShopProducts(ok, fail); });
    ASSERT_TRUE(none);
    EXPECT_FALSE(std::get<0>(*none));
    EXPECT_FALSE(std::get<1>(*none));

    ASSERT_TRUE(LoginAs());
    // The count must stay the same across the next call: the lists are answered from what the
    // login brought, without a request.
    const size_t before = op.Calls().size();
    auto r = Run<std::optional<std::vector<api::ShopProduct>>, std::optional<std::vector<api::ExchangeOffer>>>(
        [&](auto ok, auto fail) { gs.GetShopProducts(ok, fail); });
    ASSERT_TRUE(r);
    EXPECT_EQ(op.Calls().size(), before);
    // The references point into r, which has to stay alive and unassigned while they are used.
    const auto& products = *std::get<0>(*r);
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[1].storeProductId, "rubies.50");
    EXPECT_EQ(products[1].currency, 0);
    EXPECT_EQ(products[1].amount, 50);
    EXPECT_EQ(products[1].bonus, 5);
    EXPECT_EQ(products[1].priceText, "3.99");
    EXPECT_TRUE(products[1].marked);
    EXPECT_EQ(products[2].currency, 1);
    const auto& offers = *std::get<1>(*r);
    ASSERT_EQ(offers.size(), 3u);
    // The id is the offer's position as text, the same form RequestExchange takes, and not the
    // item's own number 3.
    EXPECT_EQ(offers[2].id, "2");
    EXPECT_EQ(offers[2].currency, 1);
    EXPECT_EQ(offers[2].amount, 2);
    EXPECT_EQ(offers[2].priceCurrency, 2);
    EXPECT_EQ(offers[2].price, 30);
    EXPECT_EQ(offers[2].title, "Tickets");
}

TEST_F(GameServerEconomyTest, PremiumItemsAfterProgressAndPurchase) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    // The login alone does not bring the premium items; LoadGameProgress does. Until then both
    // listing and buying fail, each with its own message.
    EXPECT_FALSE(Run<std::vector<api::LocalProduct>>([&](auto ok, auto fail) { gs.GetLocalProducts(ok, fail); }));
    EXPECT_EQ(failure, "Unable to get local products");
    // The extra parentheses are needed: the comma between the two template arguments would
    // otherwise split the macro's argument in two.
    EXPECT_FALSE((Run<std::optional<std::vector<api::LocalProduct>>, api::UserStatus>(
        [&](auto ok, auto fail) { gs.RequestLocalPurchase(std::string("P1"), 1, ok, fail); })));
    EXPECT_EQ(failure, "Local product not found");

    ASSERT_TRUE(Run<SavePtr>([&](auto ok, auto fail) { gs.LoadGameProgress("E1", ok, fail); }));
    auto listed = Run<std::vector<api::LocalProduct>>([&](auto ok, auto fail) { gs.GetLocalProducts(ok, fail); });
    ASSERT_TRUE(listed);
    const auto& items = std::get<0>(*listed);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, "P1");
    EXPECT_EQ(items[0].rubyPrice, 3);
    EXPECT_EQ(items[1].ticketPrice, 1);
    EXPECT_EQ(items[0].purchasedCount, 0);
    // The chapter number is kept with the item, and the purchase request further down has to send
    // this same 2.
    EXPECT_EQ((*gs.LocalProducts())[0].chapterId, 2);

    // A missing id and an id that is not in the list are told apart by their messages.
    EXPECT_FALSE((Run<std::optional<std::vector<api::LocalProduct>>, api::UserStatus>(
        [&](auto ok, auto fail) { gs.RequestLocalPurchase(std::nullopt, 1, ok, fail); })));
    EXPECT_EQ(failure, "Invalid local product");
    EXPECT_FALSE((Run<std::optional<std::vector<api::LocalProduct>>, api::UserStatus>(
        [&](auto ok, auto fail) { gs.RequestLocalPurchase(std::string("P9"), 1, ok, fail); })));
    EXPECT_EQ(failure, "Local product not found");

    // P1 costs 3 rubies, so 10 become 7, and its purchased count goes from 0 to 1 in the list that
    // comes back.
    auto bought = Run<std::optional<std::vector<api::LocalProduct>>, api::UserStatus>(
        [&](auto ok, auto fail) { gs.RequestLocalPurchase(std::string("P1"), 1, ok, fail); });
    ASSERT_TRUE(bought);
    ASSERT_TRUE(std::get<0>(*bought));
    EXPECT_EQ((*std::get<0>(*bought))[0].purchasedCount, 1);
    EXPECT_EQ(std::get<1>(*bought).rubies, 7);
    const auto calls = CallsOf("PurchaseEndpoint");
    // A single call also proves that the three refused purchases above were stopped before
    // reaching the server.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].json.find(R"("product_key":"P1","drama_id":"1","episode_id":"101","chapter_id":"2")"),
              std::string::npos)
        << calls[0].json;
}

} // namespace
} // namespace narravel::test
