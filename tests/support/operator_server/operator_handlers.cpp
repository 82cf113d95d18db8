// The operator's handlers for sign-in, languages, balances, the shop, the mini-game, the drama package and
// the AI chat. Each runs under the server's lock with the caller's user state.
#include <functional>

#include <nlohmann/json.hpp>

#include "api/records/msgpack_json.h"

#include "operator_server.h"
#include "operator_wire.h"

namespace narravel::test {
namespace {

using opwire::Body;
using opwire::Int;
using opwire::StateOf;

// The response records hold lists whose elements may be null; this wraps each element of a plain
// catalogue list to fit them.
template <class T> std::vector<std::optional<T>> Nullable(const std::vector<T>& list) {
    return std::vector<std::optional<T>>(list.begin(), list.end());
}

// The ids of an analytics payload: {"list":[{"id":...}, ...]} or a plain list of such records.
std::vector<std::optional<std::string>> DeliveredIds(const std::optional<api::JsonPayloadRequest>& payload) {
    std::vector<std::optional<std::string>> ids;
    if (!payload || !payload->json) return ids;
    // With exceptions turned off, malformed text gives a discarded value, which is neither object
    // nor array, so the result is an empty list.
    nlohmann::json j = nlohmann::json::parse(*payload->json, nullptr, false);
    if (j.is_object() && j.contains("list")) j = j["list"];
    if (!j.is_array()) return ids;
    // Entries without a string id are passed over: {"list":[{"id":"a"},{"id":7}]} gives just "a".
    // Repeated ids are kept.
    for (const auto& e : j)
        if (e.is_object() && e.contains("id") && e["id"].is_string()) ids.push_back(e["id"].get<std::string>());
    return ids;
}

// The balance an asset group names; null for "other".
int32_t* Balance(OperatorUser& u, api::AssetGroup group) {
    // The pointer leads into the user's own state, so callers can pay and credit through it. A
    // group number cast from a request may match no case and then also gives null, which callers
    // must test.
    switch (group) {
    case api::AssetGroup::Rubies:
        return &u.ruby;
    case api::AssetGroup::Tickets:
        return &u.ticket;
    case api::AssetGroup::Points:
        return &u.point;
    default:
        return nullptr;
    }
}

// An empty result has to be tested before use. Purchase, Exchange and AiChat refuse the call then,
// while the other handlers that read a body still answer.
template <class Call> std::optional<Call> Read(std::span<const uint8_t> body) { return api::Decode<Call>(body); }

} // namespace

OperatorCatalogue OperatorCatalogue::Default() {
    OperatorCatalogue c;
    // Gives episodes 101 to 103; the premium items below refer to 101 and 102, so the ids must
    // stay in step.
    for (int32_t i = 1; i <= 3; ++i) {
        api::EpisodeInfo e;
        e.episodeId = 100 + i;
        e.storyId = i;
        e.chapterNum = 3;
        e.dramaId = c.dramaId;
        e.title = "Episode " + std::to_string(i);
        c.episodes.push_back(e);
    }
    // The initialisers are positional, here and below, so the values must follow the field order
    // of their records.
    c.shopItems.push_back(
        {1, api::AssetGroup::Rubies, "Handful of rubies", "10 rubies", "rubies.10", "0.99", 10, 0, false});
    c.shopItems.push_back(
        {2, api::AssetGroup::Rubies, "Pouch of rubies", "50 rubies", "rubies.50", "3.99", 50, 5, true});
    c.shopItems.push_back({3, api::AssetGroup::Tickets, "Tickets", "5 tickets", "tickets.5", "0.99", 5, 0, false});
    c.exchangeItems.push_back(
        {1, api::AssetGroup::Tickets, 1, api::AssetGroup::Rubies, 2, "Ticket", "A ticket for 2 rubies"});
    c.premiumItems.push_back({1, "P1", 0, c.dramaId, 101, 2, 3, 0, 0}); // a choice for 3 rubies
    c.premiumItems.push_back({2, "P2", 0, c.dramaId, 101, 3, 0, 1, 0}); // a chapter for 1 ticket
    c.premiumItems.push_back({3, "P3", 0, c.dramaId, 102, 1, 20, 0, 0});
    c.languages.push_back({1, "English", "1", "en"});
    c.languages.push_back({2, "Deutsch", "1", "de"});
    c.languages.push_back({3, "Русский", "1", "ru"});
    // Keyed by language id, the same ids as in the list above. I18n looks its table up by that id.
    c.texts[1] = {
        {"DEFAULT_MALE_NAME", "Alex"}, {"DEFAULT_FEMALE_NAME", "Sam"}, {"MS_NOT_ENOUGH_RUBY", "Not enough rubies"}};
    c.texts[2] = {{"DEFAULT_MALE_NAME", "Alex"}, {"DEFAULT_FEMALE_NAME", "Sam"}};
    c.texts[3] = {{"DEFAULT_MALE_NAME", "Саша"}, {"DEFAULT_FEMALE_NAME", "Саша"}};
    c.constants = {{"constants_version", "3"}, {"app_open_timeout", "1.5"}, {"max_name_size", "12"}};
    // Spin hands these out in order and repeats the last one, so their order is part of what a
    // client sees.
    c.spins.push_back({10, 1, 1, std::string(api::kDefaultVideoAdNetwork), true, 0});
    c.spins.push_back({0, 3, 0, std::nullopt, true, 0});
    c.spins.push_back({25, 5, 2, std::string(api::kDefaultVideoAdNetwork), false, 1767225600});
    return c;
}

// Picks a handler by the endpoint's name, or answers with a preset record when there is none. An
// answer is a body and a status: handlers leave the status empty when they accept a call and give
// "2" with an empty body when they refuse it.
OperatorServer::Answer OperatorServer::Respond(const api::EndpointInfo& endpoint, const std::string& text,
                                               OperatorUser& user) {
    using Handler = Answer (OperatorServer::*)(Context);
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program.
    static const std::map<std::string_view, Handler> handlers = {
        {"LoginEndpoint", &OperatorServer::Login},
        {"LanguageEndpoint", &OperatorServer::Language},
        {"LanguageListEndpoint", &OperatorServer::LanguageList},
        {"I18nEndpoint", &OperatorServer::I18n},
        {"ProgressSaveEndpoint", &OperatorServer::ProgressSave},
        {"GameProgressEndpoint", &OperatorServer::GameProgress},
        {"SaveListEndpoint", &OperatorServer::SaveList},
        {"SaveSlotLoadEndpoint", &OperatorServer::SaveSlotLoad},
        {"SaveSlotCopyEndpoint", &OperatorServer::SaveSlotCopy},
        {"SaveSlotDeleteEndpoint", &OperatorServer::SaveSlotDelete},
        {"ChapterBonusEndpoint", &OperatorServer::ChapterBonus},
        {"PurchaseEndpoint", &OperatorServer::Purchase},
        {"Api060004Endpoint", &OperatorServer::Exchange},
        {"Api050011Endpoint", &OperatorServer::TicketRefill},
        {"Api050018Endpoint", &OperatorServer::VideoBonus},
        {"MinigameSpinEndpoint", &OperatorServer::Spin},
        {"PointBalanceEndpoint", &OperatorServer::PointBalance},
        {"PackageEndpoint", &OperatorServer::PackageFiles},
        {"ManifestEndpoint", &OperatorServer::Manifest},
        {"DramaInfoEndpoint", &OperatorServer::DramaInfoCall},
        {"AiChatEndpoint", &OperatorServer::AiChat},
    };
    // A view of the request text, not a copy, so it is valid only as long as `text`.
    std::span<const uint8_t> body(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    auto it = handlers.find(endpoint.name);
    if (it != handlers.end()) return (this->*(it->second))(Context{body, user});

    // Every other call: its response record as the catalogue presets it, with the user state where the
    // record has one (written through the JSON form, which keeps the record's key order).
    std::shared_ptr<void> record = endpoint.Response().New();
    std::vector<uint8_t> bytes;
    {
        // The inner scope ends the writer before `bytes` is read or replaced below.
        api::MsgPackWriter writer(bytes);
        endpoint.Response().WriteBody(writer, record.get());
    }
    // A negative position marks a response without a user state; its preset bytes go out
    // unchanged.
    if (endpoint.userStatePosition >= 0) {
        nlohmann::ordered_json j = api::MsgPackToJson(bytes);
        if (j.is_object() && j.contains("050001")) {
            auto state = api::Encode(StateOf(user));
            j["050001"] = api::MsgPackToJson(state);
            bytes = nlohmann::ordered_json::to_msgpack(j);
        }
    }
    return {std::string(bytes.begin(), bytes.end()), ""};
}

// Login, Manifest and DramaInfoCall all build on this, so they describe the same drama. Without a
// package the manifest list is present but empty.
api::DramaInfo OperatorServer::Drama() const {
    api::DramaInfo d;
    d.dramaId = catalogue_.dramaId;
    d.serial = catalogue_.serial;
    d.version = "1";
    d.title = "Sample drama";
    d.sex = catalogue_.sex;
    d.episodeList = Nullable(catalogue_.episodes);
    d.manifestList.emplace();
    if (package_) {
        api::ManifestEntry m;
        m.dramaId = catalogue_.dramaId;
        // The hash is part of the URL, so a changed manifest gets a new address.
        m.url = server_.Url("/manifest/" + manifestHash_);
        m.hash = manifestHash_;
        m.version = "1";
        m.serial = catalogue_.serial;
        d.manifestList->push_back(m);
    }
    return d;
}

OperatorServer::Answer OperatorServer::Login(Context c) {
    auto call = Read<api::LoginCall>(c.body);
    // A user counts as new until the first spin, save slot or purchase. Signing in changes none of
    // these, so a second login in a row still reports a new user.
    const bool isNew = c.user.spins == 0 && c.user.slots.empty() && c.user.bought.empty();
    api::LoginResponse r;
    r.loginBonus = api::LoginBonus{api::TicketRubyBalance{0, 0}, isNew};
    r.bannerList = api::BannerList{Nullable(catalogue_.banners)};
    r.dramaGroupList = api::DramaGroupList{};
    r.dramaInfo = Drama();
    // The map must exist before the loop writes through it.
    r.constants.emplace();
    for (const auto& [k, v] : catalogue_.constants)
        (*r.constants)[k] = v;
    if (catalogue_.loginMinigame) r.minigameState = api::MinigameState{"slot", true, true, 0};
    if (catalogue_.loginVideoBonus) {
        r.videoBonus = api::VideoBonusInfo{};
        r.videoBonus->bonus = 1;
    }
    r.inAppMessages = Nullable(catalogue_.announcements);
    r.languages = Nullable(catalogue_.languages);
    r.shopItems = Nullable(catalogue_.shopItems);
    r.exchangeItems = Nullable(catalogue_.exchangeItems);
    r.userState = StateOf(c.user);
    // Only this part depends on the request: a body that does not decode still gets the full login
    // answer, without the list of delivered ids.
    if (call) r.payloadList = DeliveredIds(call->payload);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::Language(Context c) {
    auto call = Read<api::LanguageCall>(c.body);
    if (call && call->request && call->request->languageId) {
        const int32_t id = Int(call->request->languageId);
        // Only an id found in the catalogue is taken over. For an unknown one the user keeps the
        // old language, and the reply shows it.
        for (const auto& l : catalogue_.languages)
            if (l.id == id) c.user.lang = id;
    }
    api::LanguageResponse r;
    r.userState = StateOf(c.user);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::LanguageList(Context) {
    api::LanguageListResponse r;
    r.languages = Nullable(catalogue_.languages);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::I18n(Context c) {
    auto call = Read<api::I18nCall>(c.body);
    // The language comes from the request alone, not from the user's state. Without a request the
    // id is 0, for which the default catalogue has no table, and the reply then carries none.
    const int32_t id = call && call->request ? Int(call->request->languageId) : 0;
    api::I18nResult r;
    auto it = catalogue_.texts.find(id);
    if (it != catalogue_.texts.end()) {
        api::I18nTable t;
        t.languageId = id;
        t.version = "1";
        t.i18n = Nullable(it->second);
        r.table = t;
    }
    return {Body(r), ""};
}

// A premium item the user cannot afford is refused (status 2) and nothing is paid; a product or offer the
// catalogue does not know changes nothing and is answered with the state as it is.
OperatorServer::Answer OperatorServer::Purchase(Context c) {
    auto call = Read<api::PurchaseCall>(c.body);
    if (!call) return {"", "2"};
    // Selects the drama whose purchases are listed in the reply; it has no part in finding the
    // product or its price.
    const int32_t drama = call->purchaseList ? Int(call->purchaseList->dramaId) : catalogue_.dramaId;
    if (call->purchase) {
        const auto& p = *call->purchase;
        // A missing number means one piece. A count below 1 gets past this line but buys nothing.
        const int32_t count = p.productNum ? Int(p.productNum) : 1;
        const api::PurchasedItem* item = nullptr;
        for (const auto& i : catalogue_.premiumItems)
            if (p.productKey && i.productKey == p.productKey) item = &i;
        if (item && count >= 1) {
            // Multiplied in 64 bits: 3 rubies times 1,500,000,000 is 4,500,000,000, more than an
            // int32_t can hold.
            const int64_t rubies = int64_t(item->rubyPrice) * count, tickets = int64_t(item->ticketPrice) * count;
            // Both balances are tested before either is touched, so a refusal leaves no half-paid
            // purchase. Two of "P1" at 3 rubies cost 6: with 5 rubies the call is refused, with 10
            // the user keeps 4.
            if (rubies > c.user.ruby || tickets > c.user.ticket) return {"", "2"};
            c.user.ruby -= static_cast<int32_t>(rubies);
            c.user.ticket -= static_cast<int32_t>(tickets);
            c.user.bought[*p.productKey] += count;
        }
    }
    api::PurchaseResult r;
    // The state and the purchase list are taken after the payment, so the reply already shows
    // both.
    r.userState = StateOf(c.user);
    r.purchasedItems = PremiumOf(c.user, drama);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::Exchange(Context c) {
    auto call = Read<api::Api060004Call>(c.body);
    if (!call) return {"", "2"};
    if (call->request) {
        const auto& q = *call->request;
        const api::ExchangeItem* offer = nullptr;
        for (const auto& e : catalogue_.exchangeItems)
            if (e.assetId == Int(q.assetId)) offer = &e;
        const int32_t get = Int(q.assetNum), pay = Int(q.exchangeAssetNum);
        // The request names the balance to pay from, while the balance that grows is the one of
        // the matched offer. Either pointer is null when there is no such balance, and then
        // nothing moves.
        int32_t* paid = Balance(c.user, static_cast<api::AssetGroup>(Int(q.exchangeAssetGroupId)));
        int32_t* got = offer ? Balance(c.user, offer->assetGroupId) : nullptr;
        // A negative payment would raise the balance it is taken from, so it is left out here;
        // zero is allowed. Paying 2 of 5 rubies for 1 ticket leaves 3 rubies and adds 1 ticket.
        if (paid && got && get >= 1 && pay >= 0) {
            if (*paid < pay) return {"", "2"};
            *paid -= pay;
            *got += get;
        }
    }
    api::Api060004Result r;
    r.userState = StateOf(c.user);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::TicketRefill(Context c) {
    api::Api050011Result r;
    // Decided before the balance changes. The refill tops up to 5 and does not add 5: 3 tickets
    // become 5, while 5 or more stay as they are and `refilled` is false.
    r.refilled = c.user.ticket < 5;
    if (r.refilled) c.user.ticket = 5;
    r.userState = StateOf(c.user);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::VideoBonus(Context c) {
    api::Api050018Result r;
    r.granted = true;
    // Each call grants one more ruby; no count or time is kept between calls.
    c.user.ruby += 1;
    r.userState = StateOf(c.user);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::Spin(Context c) {
    api::MinigameSpinResponse r;
    // Guards the subtraction below, where size() - 1 of an empty list would wrap to a huge index.
    if (!catalogue_.spins.empty()) {
        // The user's spin count is the index, held at the last entry: with three spins, counts 0,
        // 1 and 2 give those entries, and a count of 7 gives entry 2 again.
        const size_t i = std::min<size_t>(static_cast<size_t>(c.user.spins), catalogue_.spins.size() - 1);
        r.spin = catalogue_.spins[i];
        // A negative point value adds nothing, so a spin never lowers the balance.
        c.user.point += std::max(0, r.spin->point);
    }
    // Raised after the index is taken, so the first spin gets entry 0. It counts even when there
    // is no prize list, and Login uses it to tell a new user.
    ++c.user.spins;
    r.userState = StateOf(c.user);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::PointBalance(Context c) {
    api::PointBalanceResponse r;
    r.pointBalance = api::PointBalance{c.user.point};
    r.userState = StateOf(c.user);
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::PackageFiles(Context c) {
    auto call = Read<api::PackageCall>(c.body);
    api::PackageResponse r;
    // Created up front, so a call with no package or for another drama gets an empty list, not a
    // missing one.
    r.files.emplace();
    if (!package_) return {Body(r), ""};
    if (!call || !call->request || call->request->dramaId != catalogue_.dramaId) return {Body(r), ""};
    auto add = [&](const DramaPackageFile& f) {
        api::PackageFileEntry e;
        e.url = server_.Url("/package/" + UrlPath(f.path));
        e.unused = f.path;
        e.hash = f.md5;
        // Size in units of 1024 bytes, rounded up: 1 and 1024 bytes give 1, 1025 give 2, and an
        // empty file gives 0.
        e.size = static_cast<int32_t>((f.size + 1023) / 1024);
        r.files->push_back(e);
    };
    // The files of the hashes asked for; none asked for: the whole package.
    if (call->request->hashList && !call->request->hashList->empty()) {
        // Answers in the order asked and passes over null or unknown hashes. If none is known the
        // list stays empty; it does not fall back to the whole package.
        for (const auto& h : *call->request->hashList)
            if (h)
                if (const DramaPackageFile* f = package_->FindByHash(*h)) add(*f);
    } else {
        for (const auto& f : package_->Files())
            add(f);
    }
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::Manifest(Context) {
    api::ManifestResult r;
    // Goes through Drama so that this list equals the one sent at login.
    api::DramaInfo d = Drama();
    r.manifests = d.manifestList;
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::DramaInfoCall(Context) {
    api::DramaInfoResult r;
    r.dramaInfo = Drama();
    return {Body(r), ""};
}

// A conversation of three replies: the first names the conversation, the third finishes it.
OperatorServer::Answer OperatorServer::AiChat(Context c) {
    auto call = Read<api::AiChatCall>(c.body);
    if (!call || !call->request) return {"", "2"};
    const auto& q = *call->request;
    std::string id = q.conversationId.value_or("");
    // A missing or empty id starts a new conversation, numbered from those the user already has:
    // conv-1 for the first, conv-2 for the next.
    if (id.empty()) id = "conv-" + std::to_string(c.user.chatTurns.size() + 1);
    // A new id starts at 0 in the map, so its first turn is 1. The count is kept per user and per
    // conversation.
    const int32_t turn = ++c.user.chatTurns[id];
    api::AiChatReply reply;
    reply.conversationId = id;
    reply.message = "You said: " + q.message.value_or("");
    // The limit itself is still calm: 50 gives "calm", 51 gives "happy".
    reply.emotion = q.affection > 50 ? "happy" : "calm";
    // Stays true after the third turn; a fourth message is still answered.
    reply.finished = turn >= 3;
    api::AiChatResponse r;
    r.reply = reply;
    return {Body(r), ""};
}

} // namespace narravel::test
