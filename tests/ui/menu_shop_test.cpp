// The shop: rows rebuilt per tab from the product list, the hot-deal choice, icons per currency, the
// exchange tab's earn-points block, price texts, labels collected for re-translation, a tab chosen before
// the start, and the rewarded-video button's two looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/texture.h"
#include "support/menu_ui_fixture.h"
#include "ui/modals/modal_art.h"

namespace narravel::test {
namespace {

using namespace player::ui;
using platform::Entity;

// Feeds product lists to the shop and checks what each tab makes of them. SetShopItems hands over
// the list together with the earn-points action, and the chosen tab decides which products become
// rows and which block stands above them. The fixture opens a tab and runs one frame, because the
// shop applies a tab chosen before its start only then. Purchases are followed through counters in
// the callbacks. One test builds its own menu, because it needs a first opening without a
// translation table.
ShopItemInfo Item(ShopTab tab, ShopCurrency currency, std::string price, int amount, bool hot = false,
                  std::function<void()> onBuy = nullptr) {
    return {tab, currency, std::move(price), amount, hot, std::move(onBuy)};
}

class ShopTest : public MenuUiTest {
protected:
    void SetUp() override {
        MenuUiTest::SetUp();
        Build();
        shop = menu->_shop.Get();
    }
    void Open(ShopTab tab) {
        menu->OpenShop(tab);
        Frames(1);
    }
    // Reads the active children in their order on screen. The result belongs to the current list
    // and tab, so call it again after either changes.
    std::vector<ShopItemUI*> Rows() const {
        std::vector<ShopItemUI*> out;
        for (Entity* e : ActiveChildren(shop->_content.Get()))
            out.push_back(e->GetComponent<ShopItemUI>());
        return out;
    }
    ShopUI* shop = nullptr;
};

TEST_F(ShopTest, TheHotDealIsTheLastMarkedItemOfTheTabElseItsFirst) {
    int bought = 0;
    // The ruby tab has two marked items, $5 and $9, and the later one wins. The marked ticket item
    // between them must not affect that choice.
    std::vector<ShopItemInfo> items = {
        Item(ShopTab::Rubies, ShopCurrency::Ruby, "$1", 10, false),
        Item(ShopTab::Rubies, ShopCurrency::Ruby, "$5", 60, true),
        Item(ShopTab::Tickets, ShopCurrency::Ticket, "$2", 3, true),
        Item(ShopTab::Rubies, ShopCurrency::Ruby, "$9", 120, true, [&] { ++bought; }),
        Item(ShopTab::Tickets, ShopCurrency::Ticket, "$4", 8, false),
    };
    menu->SetShopItems(items, nullptr);
    Open(ShopTab::Rubies);
    EXPECT_EQ(Rows().size(), 3u) << "the candidate stays in the list";
    ShopHotDealUI* deal = shop->_rubyHotDeal.Get();
    ASSERT_TRUE(deal->GetEntity().ActiveSelf());
    EXPECT_FALSE(shop->_ticketHotDeal->GetEntity().ActiveSelf());
    EXPECT_EQ(deal->_price->text(), "$9");
    EXPECT_EQ(deal->_title->text(), "120 Rubies");
    // The deal carries the callback of the item it was chosen from, here the only one that has
    // any.
    deal->OnClick();
    EXPECT_EQ(bought, 1);

    // Clearing the marks changes only the test's own list, so the list is handed over again for
    // the shop to see it.
    for (auto& item : items)
        item.hotDeal = false;
    menu->SetShopItems(items, nullptr);
    EXPECT_EQ(deal->_price->text(), "$1") << "none marked: the first";
    menu->ShowShop(1);
    EXPECT_TRUE(shop->_ticketHotDeal->GetEntity().ActiveSelf());
    EXPECT_FALSE(deal->GetEntity().ActiveSelf());
    // With no marks left, each tab falls back to its own first item: $1 for rubies and $2 for
    // tickets.
    EXPECT_EQ(shop->_ticketHotDeal->_price->text(), "$2");
}

TEST_F(ShopTest, TheHotDealBandLiesInsideTheCardBelowTheHeader) {
    // The only item is unmarked, yet it becomes the hot deal as the tab's first, so the band is on
    // screen.
    menu->SetShopItems(std::vector<ShopItemInfo>{Item(ShopTab::Rubies, ShopCurrency::Ruby, "$1", 10)}, nullptr);
    Open(ShopTab::Rubies);
    const auto px = Render();
    // Counts the gold pixels (much red, little blue) in one row of the 270 by 480 picture. The
    // height is a fraction from the top: 0.33 reads row 158.
    const auto gold = [&](float fy) {
        int n = 0;
        for (int x = 0; x < 270; ++x)
            if (const platform::Color32 c = px[size_t(int(fy * 480)) * 270 + size_t(x)]; c.r > 220 && c.b < 120) ++n;
        return n;
    };
    // More than 135 of the 270 pixels must be gold, so the band has to span most of the card and
    // not just touch this row.
    EXPECT_GT(gold(0.33f), 270 / 2) << "the hot deal across the card";
    EXPECT_EQ(gold(0.04f), 0) << "the header row";
    EXPECT_EQ(gold(0.12f), 0) << "the card's title";
}

TEST_F(ShopTest, IconsCountPerCurrencyAndRepeatTheLastPicture) {
    // Each call makes a new sprite object from the same texture. The comparison below is by
    // pointer, so it tells which list entry a row took although they all look alike.
    const auto sprite = [] { return platform::Sprite::FromTexture(GetModalArt(ModalArt::Ruby)); };
    shop->_rubyIcons = {sprite(), sprite(), sprite()};
    shop->_ticketIcons = {sprite(), sprite()};
    std::vector<ShopItemInfo> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(Item(ShopTab::Exchange, ShopCurrency::Ruby, "10 Tickets", i + 1));
    // The order becomes ruby, ruby, ticket, ruby, ruby, ruby. The ticket row takes the first
    // ticket icon without using up a ruby one, so the next ruby row gets the third icon, and the
    // last two repeat it because the list has ended.
    items.insert(items.begin() + 2, Item(ShopTab::Exchange, ShopCurrency::Ticket, "50 Rubies", 1));
    menu->SetShopItems(items, nullptr);
    Open(ShopTab::Exchange);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<std::shared_ptr<platform::Sprite>> expected = {shop->_rubyIcons[0],   shop->_rubyIcons[1],
                                                                     shop->_ticketIcons[0], shop->_rubyIcons[2],
                                                                     shop->_rubyIcons[2],   shop->_rubyIcons[2]};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->_icon->sprite(), expected[i]) << "row " << i;
    EXPECT_EQ(rows[2]->_currency, "SHOP_TICKET_AMOUNT") << "the ticket exchange template";
}

TEST_F(ShopTest, TheExchangeTabShowsTheEarnPointsBlockAndNoHotDeal) {
    int earned = 0;
    // The exchange item is marked as a hot deal on purpose, to show that this tab ignores the
    // mark. The ruby item gives the tab opened at the end a deal to show.
    menu->SetShopItems(std::vector<ShopItemInfo>{Item(ShopTab::Exchange, ShopCurrency::Ticket, "30 Rubies", 1, true),
                                                 Item(ShopTab::Rubies, ShopCurrency::Ruby, "$1", 10)},
                       [&] { ++earned; });
    menu->SetEarnPoints(12345);
    Open(ShopTab::Exchange);
    ShopEarnPointsUI* block = shop->_earnPoints.Get();
    EXPECT_TRUE(block->GetEntity().ActiveSelf());
    EXPECT_FALSE(shop->_rubyHotDeal->GetEntity().ActiveSelf());
    EXPECT_FALSE(shop->_ticketHotDeal->GetEntity().ActiveSelf());
    EXPECT_EQ(block->_points->text(), "12345");
    EXPECT_EQ(block->_buttonText->text(), "Earn\u00A0points");
    // The block's button runs the action passed along with the list, not one of the items'
    // callbacks.
    block->OnClick();
    EXPECT_EQ(earned, 1);
    menu->ShowShop(0);
    EXPECT_FALSE(block->GetEntity().ActiveSelf());
    EXPECT_TRUE(shop->_rubyHotDeal->GetEntity().ActiveSelf());
}

TEST_F(ShopTest, NewItemsRebuildTheOpenTabAtOnce) {
    // Opened before any list was set, so the tab is empty, and the rows checked below can only
    // come from the later SetShopItems, with no frame in between.
    Open(ShopTab::Exchange);
    EXPECT_TRUE(Rows().empty());
    int pressed = 0;
    menu->SetShopItems(std::vector<ShopItemInfo>{Item(ShopTab::Exchange, ShopCurrency::Ruby, "5 Tickets", 50, false,
                                                      [&] { ++pressed; })},
                       nullptr);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->_info->text(), "50 Rubies");
    rows[0]->OnClick();
    EXPECT_EQ(pressed, 1);
    // An absent list removes the rows but leaves the blocks around them alone.
    menu->SetShopItems(std::nullopt, nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(shop->_earnPoints->GetEntity().ActiveSelf()) << "no list: the block keeps its state";
}

TEST_F(ShopTest, RowPricesKeepTheirSpacesTogetherAndTheHotDealShowsThemAsGiven) {
    menu->SetShopItems(std::vector<ShopItemInfo>{Item(ShopTab::Rubies, ShopCurrency::Ruby, "US$ 1.99", 10)}, nullptr);
    Open(ShopTab::Rubies);
    ASSERT_EQ(Rows().size(), 1u);
    // A row's price gets a non-breaking space so that it cannot wrap between currency and amount.
    // The hot deal keeps the plain space.
    EXPECT_EQ(Rows()[0]->_price->text(), "US$\u00A01.99");
    EXPECT_EQ(shop->_rubyHotDeal->_price->text(), "US$ 1.99");
}

TEST_F(ShopTest, ATabChosenBeforeTheStartIsAppliedAtTheStart) {
    // Calls the menu directly and not through Open, because Open would run the frame in which the
    // shop starts. Until then the prototype root is null.
    menu->OpenShop(ShopTab::Exchange);
    EXPECT_EQ(shop->PrototypeRoot(), nullptr);
    Frames(1);
    ASSERT_NE(shop->PrototypeRoot(), nullptr);
    // The row prototypes are parked under an inactive root, so they are never drawn themselves.
    // The tab buttons must agree with the remembered tab, not only the stored value.
    EXPECT_FALSE(shop->PrototypeRoot()->ActiveSelf());
    EXPECT_EQ(shop->CurrentTab(), ShopTab::Exchange);
    EXPECT_TRUE(shop->_exchangeTab->isOn());
    EXPECT_FALSE(shop->_rubiesTab->isOn());
}

TEST_F(ShopTest, LabelsAreCollectedOnceAndReTranslatedOnEveryShow) {
    Open(ShopTab::Rubies);
    ASSERT_GT(shop->LocalizedLabelCount(), 0u);
    Entity* tab = shop->_ticketsTab->GetEntity().Find("Label");
    EXPECT_EQ(tab->GetComponent<platform::Label>()->text(), "Tickets");
    // Changing the table does not touch labels already on screen. The shop has to be closed and
    // opened again, since it translates when it is shown.
    Localization::SetI18N(std::map<std::string, std::string>{{"SHOP_TAB_TICKETS", "Billets"}});
    menu->CloseOverlay();
    menu->OpenShop(ShopTab::Rubies);
    EXPECT_EQ(tab->GetComponent<platform::Label>()->text(), "Billets");
}

// Labels are collected at the first opening only. With no table at that moment none are collected,
// and a table set later has nothing to work on.
TEST(ShopWithoutTexts, AShopFirstOpenedWithoutATableCollectsNothing) {
    ASSERT_NE(SharedDevice(), nullptr);
    platform::World world;
    MenuUI* menu = MenuUI::Build(world, nullptr);
    menu->OpenShop(ShopTab::Rubies);
    world.Tick(1.0 / 30);
    EXPECT_EQ(menu->_shop->LocalizedLabelCount(), 0u);
    Localization::SetI18N(MenuTexts::English());
    menu->CloseOverlay();
    menu->OpenShop(ShopTab::Rubies);
    Entity* tab = menu->_shop->_ticketsTab->GetEntity().Find("Label");
    EXPECT_EQ(tab->GetComponent<platform::Label>()->text(), "SHOP_TAB_TICKETS") << "stays as designed";
    // The table is shared by the whole process, so it is cleared here to keep it out of later
    // tests.
    Localization::Reset();
}

TEST_F(ShopTest, TheVideoButtonWaitsOutItsCountdown) {
    int pressed = 0;
    menu->SetVideoButton([&] { ++pressed; });
    VideoAdsBtnUI* button = menu->_videoBtn.Get();
    menu->SetVideoAvailableTime(0);
    EXPECT_TRUE(button->_on->ActiveSelf());
    EXPECT_FALSE(button->_off->ActiveSelf());
    button->OnPressed();
    EXPECT_EQ(pressed, 1);

    // With time left the two looks swap, and the press handler itself must refuse, since the test
    // calls it directly and not through the hidden button.
    menu->SetVideoAvailableTime(30);
    EXPECT_FALSE(button->_on->ActiveSelf());
    EXPECT_TRUE(button->_off->ActiveSelf());
    button->OnPressed();
    EXPECT_EQ(pressed, 1) << "a press during the countdown does nothing";
    // The countdown follows the fixture's clock, not the frame time: the clock jumps 31 s past a
    // wait of 30 s, and the two frames only give the button a chance to notice.
    now += 31;
    Frames(2, 0.5);
    EXPECT_TRUE(button->_on->ActiveSelf()) << "the countdown's end shows the button";
    EXPECT_FALSE(button->_off->ActiveSelf()) << "and the waiting look goes";
    button->OnPressed();
    EXPECT_EQ(pressed, 2);
}

} // namespace
} // namespace narravel::test
