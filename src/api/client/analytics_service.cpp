/*
 * Queues analytics records in memory, saves them about a second after the latest change and offers
 * them as a JSON payload of limited length. Metric, download and review reports build a record and
 * pass it to Add, which appends it and restarts the delayed write; login and completion reports go
 * straight to the attribution service. GetPayload leaves the queue as it is, and records go when
 * Remove is given their ids. The constructor loads the saved queue before it starts the
 * attribution and social SDKs, whose deferred link may later set the referrer. Routines and
 * callbacks hold the shared state weakly.
 */
#include "api/client/analytics_service.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "api/client/routine_host.h"
#include "drama/file_store.h"
#include "drama/record_registry.h"
#include "drama/record_serializer.h"
#include "platform/core/log.h"
#include "platform/services/attribution.h"
#include "platform/services/install_referrer.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_sdk.h"

namespace narravel::api {

using AnalyticsList = std::vector<std::shared_ptr<data::AnalyticsData>>;

namespace {

// The service's state; the delayed-write routine holds it weakly, so a write due after the service is gone
// finds nothing to do.
struct QueueState {
    // None means not known yet, so GetReferrer asks the platform; an empty string counts as known
    // and ends the asking.
    std::optional<std::string> referrer;
    // Holds no null entries: ReadQueue drops them and Add refuses them. GetPayload and Remove
    // dereference each record without a check.
    AnalyticsList records;
    bool collecting = true;
    // Set only while a delayed write is waiting. The destructor takes it as the sign that there
    // are unsaved changes.
    platform::RoutineHandle pendingWrite;
    int32_t episodeId = 0;
    int32_t chapterId = 0;
    // Maps a choice's id to the value reported in its place; none means choices are reported as
    // they come.
    std::optional<std::map<std::string, std::string>> choiceMetrics;
};

// "anl.dat" is read with these types only, so the file cannot make the reader build anything else.
const drama::RecordRegistry& AnalyticsRegistry() {
    // Built on first use and never freed, so it stays valid even for code that runs while the
    // program exits. Reading, writing and the JSON form share it, so a new kind of record has to
    // be registered here as well.
    static const auto* registry = [] {
        auto* r = new drama::RecordRegistry();
        NARRAVEL_RECORD(*r, data::AnalyticsData, "Data.AnalyticsData", id);
        NARRAVEL_RECORD_DERIVED(*r, data::MetricsAnalyticsData, data::AnalyticsData, "Data.MetricsAnalyticsData",
                                episode_id, chapter_id, key, value);
        NARRAVEL_RECORD_DERIVED(*r, data::AssetDownloadAnalyticsData, data::AnalyticsData,
                                "Data.AssetDownloadAnalyticsData", episode_id, chapter_id, asset_num, ms);
        NARRAVEL_RECORD_DERIVED(*r, data::ReviewAnalyticsData, data::AnalyticsData, "Data.ReviewAnalyticsData", star);
        return r;
    }();
    return *registry;
}

// A missing, empty, oversized or unreadable file gives an empty queue, so a bad file never stops
// the service from starting. The size limit applies to the bytes as stored, before they are
// decoded.
AnalyticsList ReadQueue() {
    const auto bytes = player::FileStore::ReadBytes(AnalyticsService::kFileName);
    if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(AnalyticsService::kMaxFileSize)) return {};
    try {
        drama::ReadOptions options;
        options.registry = &AnalyticsRegistry();
        auto list = drama::RecordSerializer::Deserialize<AnalyticsList>(*bytes, options);
        // A null in first place rejects the whole list, unlike a null further on.
        if (!list || (!list->empty() && !list->front())) return {};
        // A null further on would have nothing to send or remove; it is dropped with the rest kept.
        AnalyticsList records;
        for (auto& record : *list) {
            if (record) records.push_back(std::move(record));
        }
        return records;
    } catch (const std::exception&) {
        return {};
    }
}

// A record as a JSON object of its public members by name: "type" first, then the stored members in
// declaration order (inherited ones first). Empty when the record cannot be written.
std::string RecordToJson(const data::AnalyticsData& record) {
    const drama::RecordInfo* info = AnalyticsRegistry().FindFor(record);
    if (!info) return {};
    // The cast only satisfies the signature of FromRecord; the members are read through a const
    // pointer and never changed.
    const void* self = info->FromRecord(const_cast<data::AnalyticsData*>(&record));
    if (!self) return {};
    nlohmann::ordered_json json;
    json["type"] = record.type();
    for (const auto& member : info->Members()) {
        const void* value = member.Locate(self);
        switch (member.type->kind) {
        case drama::ValueKind::Int32:
            json[member.name] = *static_cast<const int32_t*>(value);
            break;
        case drama::ValueKind::Bool:
            json[member.name] = *static_cast<const bool*>(value);
            break;
        case drama::ValueKind::Float:
            json[member.name] = *static_cast<const float*>(value);
            break;
        case drama::ValueKind::String:
            json[member.name] = *static_cast<const std::string*>(value);
            break;
        default:
            // One member of another kind empties the whole record, and GetPayload then skips it. A
            // record type with a new kind of member needs a case here.
            return {}; // the analytics records hold no other kinds
        }
    }
    try {
        // Text that is not UTF-8 is replaced rather than failing the whole record.
        return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};
    }
}

// Length in UTF-16 code units, the unit the server's payload limit counts.
size_t TextLength(std::string_view utf8) {
    // Counts the lead byte of each character and skips continuation bytes (10xxxxxx). A lead byte
    // of 0xF0 or more starts a character outside the basic plane, which takes a surrogate pair in
    // UTF-16. So "é" (two bytes) counts 1 and an emoji of four bytes counts 2.
    size_t length = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) length += byte >= 0xF0 ? 2 : 1;
    }
    return length;
}

// Serialises the whole queue before touching the file, so when serialising fails the previous file
// stays as it was. Failures are logged and not passed on, since callers include a routine and the
// destructor.
void WriteNow(const AnalyticsList& records) {
    drama::WriteOptions options;
    options.compression = drama::Compression::Deflate;
    options.registry = &AnalyticsRegistry();
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = drama::RecordSerializer::Serialize(records, options);
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Analytics queue not written: ") + e.what());
        return;
    }
    if (!bytes) {
        platform::Log::Error("Analytics queue not written: the records could not be serialised");
        return;
    }
    player::FileStore::WriteBytes(AnalyticsService::kFileName, *bytes);
}

// Takes the weak pointer by value because the routine outlives the call that started it. It locks
// only after the wait; a strong pointer held across the wait would keep the state alive for that
// second.
platform::Routine WriteAfter1s(std::weak_ptr<QueueState> weak) {
    co_await platform::Seconds{1};
    auto state = weak.lock();
    if (!state) co_return;
    // Cleared before writing, so that a later Write does not stop a finished routine and the
    // destructor does not write the same queue again.
    state->pendingWrite = {};
    WriteNow(state->records);
}

// Each change restarts the one-second wait, so a burst ends in one write. Changes at 0 s and 0.5 s
// give a single write at about 1.5 s, holding both.
void Write(const std::shared_ptr<QueueState>& state) {
    if (state->pendingWrite) RoutineHost::Stop(state->pendingWrite);
    state->pendingWrite = RoutineHost::Run(WriteAfter1s(state));
}

// After Disable new records are dropped here, so the report methods need no check of their own.
void Add(const std::shared_ptr<QueueState>& state, std::shared_ptr<data::AnalyticsData> record) {
    if (!record || !state->collecting) return;
    state->records.push_back(std::move(record));
    Write(state);
}

// Exceptions from the attribution service end here as log lines, so a failed event does not
// disturb the code that reports it.
void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    try {
        platform::Attribution::Current().SendEvent(name, values);
    } catch (const std::exception& e) {
        platform::Log::Error(e.what());
    }
}

// Takes the fourth dot-separated part of the identifier as the store name: "a.b.c.shop" and
// "a.b.c.shop.x" both give "shop". With fewer than three dots, as in "a.b.c", the result is
// "googleplay".
std::string StoreName(const std::string& appIdentifier) {
    size_t begin = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t dot = appIdentifier.find('.', begin);
        if (dot == std::string::npos) return "googleplay";
        begin = dot + 1;
    }
    return appIdentifier.substr(begin, appIdentifier.find('.', begin) - begin);
}

// Returns -1 for anything but a hex digit, which Unescape uses to leave a broken escape alone.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; a "%" not followed by two hex digits stays as it is.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                // Skips the two digits; the loop's own step then passes the "%". "%41b" becomes
                // "Ab", while "%4" and "%zz" come out unchanged. A "+" is not turned into a space.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Thrown for a malformed link or a repeated query key, and caught in ParseLink, so it never leaves
// this part of the code.
struct DeepLinkError {};

struct ParsedLink {
    std::string host;
    std::string query;
};

// An absolute URI "scheme:[//[userinfo@]host[:port]][path][?query][#fragment]"; throws DeepLinkError.
ParsedLink ParseAbsoluteUri(std::string_view url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Rejects spaces and control characters anywhere in the link. Bytes from 0x80 up pass.
        if (byte <= 0x20 || byte == 0x7F) throw DeepLinkError{};
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) throw DeepLinkError{};
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(url[0])) throw DeepLinkError{};
    for (size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') throw DeepLinkError{};
    }
    std::string_view rest = url.substr(colon + 1);
    // The fragment goes first, so that a "?" after the "#" is not taken for the start of the
    // query.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    ParsedLink link;
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        // Keeps its leading "?", which ParseLink strips.
        link.query = std::string(rest.substr(question));
        rest = rest.substr(0, question);
    }
    // Without "//" there is no authority and the host stays empty, which ParseLink then ignores.
    if (rest.starts_with("//")) {
        std::string_view authority = rest.substr(2);
        authority = authority.substr(0, authority.find('/'));
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
        std::string_view host = authority;
        size_t portColon = std::string_view::npos;
        if (authority.starts_with('[')) {
            const size_t close = authority.find(']');
            if (close == std::string_view::npos) throw DeepLinkError{};
            // An IPv6 address keeps its brackets in the host. It needs its own branch because the
            // colons inside it would otherwise be read as the start of a port.
            host = authority.substr(0, close + 1);
            if (close + 1 < authority.size()) {
                if (authority[close + 1] != ':') throw DeepLinkError{};
                portColon = close + 1;
            }
        } else if (const size_t c = authority.find(':'); c != std::string_view::npos) {
            host = authority.substr(0, c);
            portColon = c;
        }
        if (portColon != std::string_view::npos) {
            const std::string_view port = authority.substr(portColon + 1);
            // The port is only checked for form, at most five digits and possibly none; its value
            // is not used.
            if (port.size() > 5) throw DeepLinkError{};
            for (const char c : port) {
                if (c < '0' || c > '9') throw DeepLinkError{};
            }
        }
        link.host = std::string(host);
    }
    return link;
}

void ParseLink(const std::shared_ptr<QueueState>& state, const std::optional<std::string>& url) {
    if (!url || url->empty()) return;
    try {
        ParsedLink link = ParseAbsoluteUri(*url);
        const size_t start = link.query.find_first_not_of('?');
        const std::string query = start == std::string::npos ? std::string() : link.query.substr(start);
        std::map<std::string, std::optional<std::string>> values;
        if (!query.empty()) {
            size_t begin = 0;
            while (true) {
                const size_t amp = query.find('&', begin);
                const std::string piece =
                    query.substr(begin, amp == std::string::npos ? std::string::npos : amp - begin);
                const size_t eq = piece.find('=');
                std::optional<std::string> value;
                if (eq != std::string::npos) {
                    // The text between the first and the second "=".
                    const size_t next = piece.find('=', eq + 1);
                    value =
                        Unescape(piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1));
                }
                // A repeated key, such as "a=1&a=2", rejects the whole link. A piece without "="
                // becomes a key with no value, and keys are compared without decoding their
                // escapes.
                if (!values.emplace(piece.substr(0, eq), std::move(value)).second) throw DeepLinkError{};
                if (amp == std::string::npos) break;
                begin = amp + 1;
            }
        }
        // Checked after the query is parsed, so a repeated key is logged for links to other hosts
        // too.
        if (link.host != "referrer") return;
        // A key without "=" resets the referrer to none, so GetReferrer asks the platform again,
        // whereas "referrer=" stores an empty one.
        if (auto it = values.find("referrer"); it != values.end()) state->referrer = it->second;
    } catch (const DeepLinkError&) {
        platform::Log::Error("Error parsing deeplink: " + *url);
    }
}

void InitSocialSdk(const std::shared_ptr<QueueState>& state) {
    const std::string setting = platform::ServiceSettings::Current().socialAppSetting;
    // An empty setting leaves the social SDK unused.
    if (setting.empty()) return;
    // The SDK may call back after the service is gone. The weak pointer lets such a late link be
    // dropped and keeps the callbacks from prolonging the state's life.
    std::weak_ptr<QueueState> weak = state;
    auto activate = [weak] {
        auto& sdk = platform::SocialSdk::Current();
        sdk.ActivateApp();
        sdk.FetchDeferredAppLink([weak](std::optional<std::string> targetUrl) {
            if (auto s = weak.lock()) ParseLink(s, targetUrl);
        });
    };
    auto& sdk = platform::SocialSdk::Current();
    if (sdk.IsInitialised()) {
        activate();
        return;
    }
    sdk.Init(setting, [activate] {
        if (platform::SocialSdk::Current().IsInitialised()) {
            activate();
        } else {
            platform::Log::Info("Social SDK failed to initialise");
        }
    });
}

} // namespace

// Lets the header declare only State while the helpers above work on QueueState; a shared_ptr to
// State converts to the one they take.
struct AnalyticsService::State : QueueState {};

AnalyticsService::AnalyticsService() : state_(std::make_shared<State>()) {
    // Assigns the whole list, so it has to come before anything can call Add; records queued
    // earlier would be replaced.
    state_->records = ReadQueue();
    const auto& settings = platform::ServiceSettings::Current();
    try {
        auto& attribution = platform::Attribution::Current();
        attribution.Init(settings.attributionDevKey, settings.appIdentifier);
        attribution.Start();
        attribution.SetOutOfStore(StoreName(settings.appIdentifier));
    } catch (const std::exception& e) {
        // A failure in attribution is only logged; the queue and the social SDK work without it.
        platform::Log::Info(e.what());
    }
    InitSocialSdk(state_);
}

AnalyticsService::~AnalyticsService() {
    // A change still waiting for its delayed write is written now rather than lost.
    if (state_->pendingWrite) {
        RoutineHost::Stop(state_->pendingWrite);
        state_->pendingWrite = {};
        WriteNow(state_->records);
    }
}

bool AnalyticsService::HasPending() { return state_->collecting && !state_->records.empty(); }

std::string AnalyticsService::GetPayload() {
    static constexpr std::string_view kBegin = "{\"list\":[";
    static constexpr std::string_view kEnd = "]}";
    const size_t max = static_cast<size_t>(kMaxPayloadLength);
    std::string text(kBegin);
    // Guards the unsigned subtraction and makes sure the empty frame fits before any record is
    // added.
    if (max < kEnd.size() || max - kEnd.size() < text.size()) return {};
    size_t length = TextLength(text);
    bool first = true;
    for (const auto& record : state_->records) {
        const std::string json = RecordToJson(*record);
        if (json.empty()) continue;
        const size_t added = (first ? 0 : 1) + TextLength(json);
        // Stops at the first record that does not fit, so records go out in queue order and the
        // rest wait for a later payload. The comma and the closing "]}" count too: at length 9900
        // after an earlier record, one of 97 units fits exactly (9900 + 1 + 97 + 2 = 10000) and
        // one of 98 does not.
        if (length + added + kEnd.size() > max) break;
        if (!first) text.push_back(',');
        text += json;
        length += added;
        first = false;
    }
    text += kEnd;
    return text;
}

// Works by id, so records added since the payload was built stay queued. The file is rewritten
// only if something was removed.
void AnalyticsService::Remove(const std::optional<std::set<std::string>>& ids) {
    if (!ids) return;
    const size_t before = state_->records.size();
    std::erase_if(state_->records, [&](const auto& record) { return ids->contains(record->id); });
    if (state_->records.size() != before) Write(state_);
}

// Both Add and HasPending look at this flag, so nothing more is queued or announced as pending;
// Remove goes on working.
void AnalyticsService::Disable() { state_->collecting = false; }

// Records copy the episode and chapter when they are reported, so a new context does not alter
// those already queued.
void AnalyticsService::SetChapterContext(int32_t episodeId, int32_t chapterId,
                                         std::optional<std::map<std::string, std::string>> choiceMetrics) {
    state_->episodeId = episodeId;
    state_->chapterId = chapterId;
    state_->choiceMetrics = std::move(choiceMetrics);
}

std::string AnalyticsService::GetReferrer() {
    // The first referrer found is kept for later calls. One that arrives by deep link takes its
    // place, even after this has answered.
    if (state_->referrer) return *state_->referrer;
    try {
        state_->referrer = platform::InstallReferrer::Current().GetReferrer();
    } catch (const std::exception& e) {
        // The login that asks must still go ahead: it goes without a referrer, and the next call asks again.
        platform::Log::Error(std::string("Install referrer unavailable: ") + e.what());
        return {};
    }
    return state_->referrer.value_or(std::string());
}

void AnalyticsService::ReportLogin() { SendEvent("af_login", {}); }

void AnalyticsService::ReportChapterCompleted(const std::string& chapterId) {
    SendEvent("g_chapter_completed", {{"chapterid", chapterId}});
}

void AnalyticsService::ReportEpisodeCompleted(const std::string& episodeId) {
    SendEvent("g_episode_completed", {{"episodeid", episodeId}});
}

void AnalyticsService::ReportChapterNumberCompleted(int32_t number) {
    SendEvent("g_chapter" + std::to_string(number) + "_completed", {});
}

// Joins the values with ";", so {"a", "b"} is stored as "a;b". A single value under the key
// "choice" is first replaced through choiceMetrics if its id is listed there; an unlisted id, or
// several values, are stored as given.
void AnalyticsService::ReportMetric(const std::string& key, std::vector<std::string> values) {
    if (state_->choiceMetrics && key == "choice" && values.size() == 1) {
        if (auto it = state_->choiceMetrics->find(values[0]); it != state_->choiceMetrics->end()) {
            values[0] = it->second;
        }
    }
    auto record = std::make_shared<data::MetricsAnalyticsData>();
    record->episode_id = state_->episodeId;
    record->chapter_id = state_->chapterId;
    record->key = key;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) record->value.push_back(';');
        record->value += values[i];
    }
    Add(state_, std::move(record));
}

void AnalyticsService::ReportAssetDownload(int32_t assetNum, int32_t ms) {
    auto record = std::make_shared<data::AssetDownloadAnalyticsData>();
    record->episode_id = state_->episodeId;
    record->chapter_id = state_->chapterId;
    record->asset_num = assetNum;
    record->ms = ms;
    Add(state_, std::move(record));
}

// A review record carries only the stars, not the episode and chapter.
void AnalyticsService::ReportReview(int32_t star) {
    auto record = std::make_shared<data::ReviewAnalyticsData>();
    record->star = star;
    Add(state_, std::move(record));
}

int32_t AnalyticsService::EpisodeId() const { return state_->episodeId; }

int32_t AnalyticsService::ChapterId() const { return state_->chapterId; }

} // namespace narravel::api
