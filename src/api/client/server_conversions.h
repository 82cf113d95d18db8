#pragma once
// The server's records as the client's, where nothing the facade keeps is needed: a save and the JSON text
// of a slot's "data", an asset group as a currency index, the bought premium items, the language titles and
// a banner's placement names, the resource list as download entries. The facade uses them on every reply; they hold no
// state.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/client/game_server.h"
#include "resources/asset_downloader.h"

namespace narravel::api {

// The largest slot text read as a save; the server's saves are a few kilobytes.
inline constexpr size_t kMaxSaveJsonLength = size_t{4} << 20;

// The save as the JSON text of a slot's "data".
std::string SaveToJson(const GameServer::SaveData& save);
// The JSON text of a slot's "data" as a save; none when it is not a JSON object (or is longer than
// kMaxSaveJsonLength).
GameServer::SavePtr SaveFromJson(std::string_view text);

// Currency index of an asset group (g - 2 for 2, 3 and 4; else kNoCurrency).
int32_t ConvertAssetGroup(AssetGroup group);
// The bought premium items as the facade keeps them; none when the list is none.
std::optional<std::vector<LocalProductEntry>> ConvertLocalProducts(const NullableList<PurchasedItem>& items);
// The titles of the languages, in the list's order.
std::vector<std::string> ConvertLanguageList(const NullableList<LanguageEntry>& languages);
// A banner's placement name; Unknown for none and unknown names.
AdPlacement ConvertPlacement(const std::optional<std::string>& name);
// The resource list as the downloader's entries, in the list's order.
std::vector<player::AssetDownloader::DownloadEntry> ConvertResources(const std::vector<ResourceEntry>& resources);

} // namespace narravel::api
