// Languages, the text table and the banners. The table of the current language is kept in memory and in
// "lang.dat", and asked for again only when it belongs to another language or version.
#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"
#include "api/client/server_conversions.h"
#include "drama/file_store.h"
#include "drama/record_serializer.h"

namespace narravel::api {

using drama::RecordSerializer;
using game_server_detail::Call;
using game_server_detail::Fail;
using game_server_detail::Forward;
using game_server_detail::Text;
using player::FileStore;

void GameServer::DownloadLanguageList(OnLanguageList onFinished, OnFailure onFailure) {
    // An empty list counts as not loaded and is asked for again. LoadGameProgress reads languages_
    // to match slots to the current language, so the list should be there before a load.
    if (languages_ && !languages_->empty()) {
        Call(onFinished, ConvertLanguageList(languages_));
        return;
    }
    apiClient_->GetLanguageList(packageName_, lifetime_.Guard([this, onFinished](LanguageListResponse reply) {
        languages_ = std::move(reply.languages);
        Call(onFinished, ConvertLanguageList(languages_));
    }),
                                Forward(onFailure));
}

void GameServer::LoadTextTableCache() {
    const auto bytes = FileStore::ReadBytes(kTextTableFile);
    if (!bytes) return;
    // A cache that can't be read leaves i18n_ as it was, and RequestI18N then downloads the table.
    if (auto table = RecordSerializer::Deserialize<data::I18NData>(*bytes)) i18n_ = std::move(table);
}

// Never asks the server. It returns a copy of whatever table is in memory or on disk, without
// checking its language or version; that check is made in RequestI18N.
std::optional<GameServer::TextMap> GameServer::GetI18nTable() {
    if (!i18n_) LoadTextTableCache();
    if (!i18n_) return std::nullopt;
    return i18n_->data;
}

void GameServer::DownloadI18N(OnTextTable onFinished, OnFailure onFailure) {
    if (const LanguageEntry* entry = CurrentLanguageEntry()) {
        RequestI18N(entry->id, *entry, std::move(onFinished), std::move(onFailure));
        return;
    }
    // Without a current language, the server is told to use language 1 before the table is
    // requested. No entry is passed on, so there is no version to compare and the table is always
    // downloaded.
    apiClient_->SetLanguage(1, lifetime_.Guard([this, onFinished, onFailure](LanguageResponse) {
        RequestI18N(1, std::nullopt, onFinished, onFailure);
    }),
                            Forward(onFailure));
}

void GameServer::RequestI18N(int32_t languageId, std::optional<LanguageEntry> entry, OnTextTable onFinished,
                             OnFailure onFailure) {
    if (!i18n_) LoadTextTableCache();
    // The cached table is used only if language and version both match. With the same language but
    // a newer version in the entry, it is downloaded again.
    if (i18n_ && i18n_->languageId == languageId && entry && entry->version == i18n_->version) {
        Call(onFinished, i18n_->data);
        return;
    }
    apiClient_->GetI18n(languageId, lifetime_.Guard([this, onFinished, onFailure](I18nResult reply) {
        if (!reply.table || !reply.table->i18n) {
            Fail(onFailure, "invalid response data");
            return;
        }
        auto table = std::make_shared<data::I18NData>();
        table->languageId = reply.table->languageId;
        table->version = Text(reply.table->version);
        // Pairs without a key are skipped, and if a key occurs twice the later text replaces the
        // earlier one.
        for (const auto& pair : *reply.table->i18n) {
            if (pair && pair->key) table->data[*pair->key] = Text(pair->text);
        }
        i18n_ = table;
        // The table is already in i18n_ at this point, so if it can't be serialized the texts
        // still work and only the copy on disk stays behind.
        if (const auto bytes = RecordSerializer::Serialize(*table, {.compression = drama::Compression::Deflate})) {
            FileStore::WriteBytes(kTextTableFile, *bytes);
        }
        Call(onFinished, table->data);
    }),
                        Forward(onFailure));
}

void GameServer::GetAdBanners(OnAdBanners onFinished, OnFailure) {
    // None means the banners aren't loaded, which is different from an empty list, where nothing
    // was left to show. Failure is never reported.
    if (!adBanners_) {
        Call(onFinished, std::nullopt);
        return;
    }
    std::vector<AdBannerInfo> list;
    for (const auto& banner : *adBanners_) {
        // A banner for the running app itself is left out.
        if (!banner || banner->packageName == packageName_) continue;
        AdBannerInfo info;
        info.url = Text(banner->url);
        info.imageUrl = Text(banner->image);
        info.packageName = Text(banner->packageName);
        info.weight = banner->weight;
        // Placements stay unset if the banner names none at all. If it names only unknown ones,
        // the list is set but empty, so readers can tell the two apart.
        if (banner->at) {
            std::vector<AdPlacement> placements;
            for (const auto& name : *banner->at) {
                const AdPlacement p = ConvertPlacement(name);
                if (p != AdPlacement::Unknown) placements.push_back(p);
            }
            info.placements = std::move(placements);
        }
        list.push_back(std::move(info));
    }
    Call(onFinished, std::move(list));
}

} // namespace narravel::api
