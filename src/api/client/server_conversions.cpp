/*
 * Converts server API data to and from other forms: JSON text, product and download entries, plain
 * numbers and enums. SaveToJson and SaveFromJson form a pair over the same six keys, with small
 * helpers that keep absent values apart from empty ones; the Convert functions are independent,
 * one-way and keep no state.
 */
#include "api/client/server_conversions.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "api/client/game_server_internal.h"

namespace narravel::api {

using game_server_detail::Text;
using Json = nlohmann::ordered_json;

namespace {

using SaveData = GameServer::SaveData;
using VariableMap = SaveData::VariableMap;

Json MapToJson(const std::optional<VariableMap>& map) {
    // No map becomes null and an empty map becomes {}, so MapFromJson can tell the two apart on
    // the way back.
    if (!map) return nullptr;
    Json object = Json::object();
    for (const auto& [key, value] : *map)
        object[key] = value;
    return object;
}

Json TextToJson(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

std::optional<std::string> TextFromJson(const Json& object, const char* name) {
    const auto it = object.find(name);
    // A missing key, null and a value of another type all read as none, so a damaged save loads
    // with gaps instead of failing.
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<VariableMap> MapFromJson(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_object()) return std::nullopt;
    VariableMap map;
    for (const auto& [key, value] : it->items()) {
        // Entries that are not strings are left out one by one: {"a":"1","b":2} gives a map with
        // just a.
        if (value.is_string()) map[key] = value.get<std::string>();
    }
    return map;
}

} // namespace

std::string SaveToJson(const SaveData& save) {
    // The keys must match those in SaveFromJson. The ordered JSON type writes them in this order,
    // with null for absent fields.
    Json object = Json::object();
    object["nickName"] = TextToJson(save.nickName);
    object["episodeId"] = TextToJson(save.episodeId);
    object["chapterId"] = TextToJson(save.chapterId);
    object["commandId"] = TextToJson(save.commandId);
    object["variables"] = MapToJson(save.variables);
    object["variablesInit"] = MapToJson(save.variablesInit);
    return object.dump();
}

GameServer::SavePtr SaveFromJson(std::string_view text) {
    if (text.size() > kMaxSaveJsonLength) return nullptr;
    const Json object = Json::parse(text, nullptr, false);
    // Broken JSON yields a discarded value, which is not an object either, so one test covers
    // both. {} passes and gives a save with no field set.
    if (!object.is_object()) return nullptr;
    auto save = std::make_shared<SaveData>();
    save->nickName = TextFromJson(object, "nickName");
    save->episodeId = TextFromJson(object, "episodeId");
    save->chapterId = TextFromJson(object, "chapterId");
    save->commandId = TextFromJson(object, "commandId");
    save->variables = MapFromJson(object, "variables");
    save->variablesInit = MapFromJson(object, "variablesInit");
    return save;
}

int32_t ConvertAssetGroup(AssetGroup group) {
    const auto g = static_cast<int32_t>(group);
    // Groups 2, 3 and 4 become 0, 1 and 2; other numbers give kNoCurrency.
    return g >= 2 && g <= 4 ? g - 2 : kNoCurrency;
}

std::optional<std::vector<LocalProductEntry>> ConvertLocalProducts(const NullableList<PurchasedItem>& items) {
    // No list stays distinct from an empty one here, whereas ConvertLanguageList returns an empty
    // vector for both.
    if (!items) return std::nullopt;
    std::vector<LocalProductEntry> list;
    list.reserve(items->size());
    for (const auto& item : *items) {
        // Null elements are skipped, so the result can be shorter than the input and positions
        // need not match.
        if (!item) continue;
        LocalProductEntry entry;
        entry.id = Text(item->productKey);
        entry.dramaId = item->dramaId;
        entry.episodeId = item->episodeId;
        entry.chapterId = item->chapterId;
        entry.rubyPrice = item->rubyPrice;
        entry.ticketPrice = item->ticketPrice;
        entry.purchasedCount = item->boughtCount;
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<std::string> ConvertLanguageList(const NullableList<LanguageEntry>& languages) {
    std::vector<std::string> titles;
    if (!languages) return titles;
    for (const auto& entry : *languages) {
        if (entry) titles.push_back(Text(entry->title));
    }
    return titles;
}

AdPlacement ConvertPlacement(const std::optional<std::string>& name) {
    if (!name) return AdPlacement::Unknown;
    // The match is exact and case-sensitive: "menu" is found, "Menu" gives Unknown.
    if (*name == "launch") return AdPlacement::Launch;
    if (*name == "start") return AdPlacement::PlayStart;
    if (*name == "menu") return AdPlacement::Menu;
    if (*name == "back") return AdPlacement::Back;
    if (*name == "slot") return AdPlacement::Slot;
    return AdPlacement::Unknown;
}

std::vector<player::AssetDownloader::DownloadEntry> ConvertResources(const std::vector<ResourceEntry>& resources) {
    std::vector<player::AssetDownloader::DownloadEntry> entries;
    entries.reserve(resources.size());
    for (const auto& resource : resources) {
        player::AssetDownloader::DownloadEntry entry;
        entry.name = resource.name;
        entry.hash = resource.hash;
        entry.url = resource.url;
        entry.encryptionKey = resource.key;
        // The number is carried over unscaled.
        entry.sizeKb = resource.size;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace narravel::api
