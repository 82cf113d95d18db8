// AppController: the content steps of the start sequence: the server's resource list as the app-wide
// provider, the save store of the chosen language, the season choice with the season's save from the
// server, and the download of the chapter's assets.
#include <chrono>

#include "api/client/routine_host.h"
#include "app/app_controller.h"
#include "app/app_controller_paths.h"
#include "engine/engine.h"
#include "engine/engine_save_link.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "resources/asset_batch_loader.h"
#include "resources/texture_loader.h"
#include "ui/ingame/loading_ui.h"
#include "ui/localization.h"
#include "ui/text_util.h"

namespace narravel::app {

using platform::Log;
using platform::Preferences;
using player::AssetDownloader;
using player::Engine;
using player::ui::LoadingUI;
using player::ui::Localization;

void AppController::SetupResourcesProvider(const std::string& package,
                                           std::function<void(std::shared_ptr<AssetDownloader>)> onDone) {
    LoadingUI::SetScreenVisible(true);
    // The name comes from the server: one that is no package name never becomes a path of its own.
    const std::filesystem::path local = AppControllerPaths::LocalCacheFolder(package);
    const std::optional<std::string> cacheFolder = local.string();
    if (const auto legacy = AppControllerPaths::LegacyCacheFolder(package))
        AppControllerPaths::MigrateLegacyCache(*legacy, local);
    else
        Log::Warning("Drama package name is not a package identifier: its cache folder is named by its bytes");
    std::weak_ptr<bool> alive = alive_;
    gameServer_->DownloadResourcesList(
        [alive, cacheFolder, onDone](std::vector<api::ResourceEntry> resources) {
            if (alive.expired()) return;
            std::vector<AssetDownloader::DownloadEntry> entries;
            entries.reserve(resources.size());
            for (const auto& resource : resources) {
                AssetDownloader::DownloadEntry entry;
                entry.name = resource.name;
                entry.hash = resource.hash;
                entry.url = resource.url;
                entry.encryptionKey = resource.key;
                entry.sizeKb = resource.size;
                entries.push_back(std::move(entry));
            }
            auto downloader = std::make_shared<AssetDownloader>(std::move(entries), true, cacheFolder, std::nullopt);
            downloader->CleanCache();
            player::ResourceProvider::SetProvider(downloader);
            onDone(downloader);
        },
        [this, alive, package, onDone](std::string error) {
            if (alive.expired()) return;
            ShowError(error, [this, package, onDone] { SetupResourcesProvider(package, onDone); });
        });
}

void AppController::OpenSaveStore(const std::string& userId, const std::string& languageTitle) {
    if (!saveStore_) {
        saveStore_ = std::make_unique<player::orlenna::SaveDataStore>();
        player::ConnectSaveDataStore(*saveStore_);
    }
    saveStore_->Load(userId, AppControllerPaths::LanguageFolder(languageTitle));
}

void AppController::SetupSeasons(std::shared_ptr<DramaData> drama,
                                 std::function<void(std::shared_ptr<SaveData>)> onDone) {
    if (!drama || drama->episodes.size() == 1) {
        if (mainMenu_) mainMenu_->SetSeasons(std::nullopt);
        LoadSaveData(std::move(drama), std::move(onDone));
        return;
    }
    auto batch = std::make_shared<player::AssetBatchLoader>();
    for (const auto& episode : drama->episodes)
        if (episode && !episode->thumbnail.empty())
            batch->Request<player::TextureLoader>(episode->thumbnail, std::vector<std::string>{});
    std::weak_ptr<bool> alive = alive_;
    batch->Load([this, alive, batch, drama, onDone] {
        if (alive.expired()) return;
        std::vector<AppControllerServices::SeasonEntry> seasons;
        for (size_t i = 0; i < drama->episodes.size(); ++i) {
            const auto& episode = drama->episodes[i];
            if (!episode) continue;
            AppControllerServices::SeasonEntry season;
            season.id = episode->id;
            season.title = episode->name;
            if (!episode->thumbnail.empty())
                season.cover = batch->Get<platform::Texture>(episode->thumbnail, std::vector<std::string>{});
            if (!season.cover && season.title.empty())
                season.title = player::ui::TextUtil::ReplaceArgument(kSeasonTitle, std::to_string(i + 1));
            const std::string id = season.id;
            season.onSelect = [this, alive, drama, id, onDone] {
                if (alive.expired()) return;
                LoadingUI::SetBusy(true);
                UploadSave(
                    [this, alive, drama, id, onDone] {
                        if (alive.expired()) return;
                        LoadingUI::SetBusy(false);
                        if (mainMenu_) mainMenu_->CloseAll();
                        // The story that plays (a season taken from its game end) stops here.
                        Engine::Reset();
                        playing_ = false;
                        SelectEpisode(drama, id, onDone);
                    },
                    true);
            };
            seasons.push_back(std::move(season));
        }
        if (mainMenu_) {
            mainMenu_->SetSeasons(std::move(seasons));
            mainMenu_->SelectSeason(std::nullopt);
        }
        const int count = Preferences::GetInt(kEpisodeCountPreference, -1);
        const std::shared_ptr<SaveData> save = saveStore_ ? saveStore_->GetData() : nullptr;
        if (count == static_cast<int>(drama->episodes.size()) && save && save->episodeId && !save->episodeId->empty()) {
            SelectEpisode(drama, *save->episodeId, onDone);
            return;
        }
        LoadingUI::SetScreenVisible(false);
        if (mainMenu_) mainMenu_->OpenSeasonSelection(false);
    });
}

void AppController::SelectEpisode(std::shared_ptr<DramaData> drama, std::string episodeId,
                                  std::function<void(std::shared_ptr<SaveData>)> onDone) {
    LoadingUI::SetScreenVisible(true);
    std::weak_ptr<bool> alive = alive_;
    gameServer_->LoadGameProgress(
        episodeId,
        [this, alive, drama, onDone](std::shared_ptr<SaveData> save) {
            if (alive.expired()) return;
            if (saveStore_) saveStore_->UpdateProgress(save);
            const int episodes = static_cast<int>(drama->episodes.size());
            if (Preferences::GetInt(kEpisodeCountPreference, -1) != episodes) {
                Preferences::SetInt(kEpisodeCountPreference, episodes);
                Preferences::Save();
            }
            onDone(saveStore_ ? saveStore_->GetData() : save);
        },
        [this, alive, drama, episodeId, onDone](std::string error) {
            if (alive.expired()) return;
            ShowError(error, [this, drama, episodeId, onDone] { SelectEpisode(drama, episodeId, onDone); });
        });
}

void AppController::LoadSaveData(std::shared_ptr<DramaData> drama,
                                 std::function<void(std::shared_ptr<SaveData>)> onDone) {
    const std::string episodeId =
        drama && !drama->episodes.empty() && drama->episodes.front() ? drama->episodes.front()->id : std::string();
    std::weak_ptr<bool> alive = alive_;
    gameServer_->LoadGameProgress(
        episodeId,
        [this, alive, onDone](std::shared_ptr<SaveData> save) {
            if (alive.expired()) return;
            if (saveStore_) saveStore_->UpdateProgress(save);
            onDone(saveStore_ ? saveStore_->GetData() : save);
        },
        [this, alive, drama, onDone](std::string error) {
            if (alive.expired()) return;
            ShowError(error, [this, drama, onDone] { LoadSaveData(drama, onDone); });
        });
}

std::shared_ptr<player::DramaData::Chapter> AppController::FindChapter(const DramaData* drama,
                                                                       const std::optional<std::string>& episodeId,
                                                                       const std::optional<std::string>& chapterId) {
    if (!drama) return nullptr;
    for (const auto& episode : drama->episodes) {
        if (!episode) continue;
        if (episodeId && *episodeId != episode->id) continue;
        for (const auto& chapter : episode->chapters) {
            if (!chapter) continue;
            if (!chapterId || chapter->id == *chapterId) return chapter;
        }
    }
    return nullptr;
}

void AppController::LoadResources(std::shared_ptr<AssetDownloader> downloader,
                                  std::shared_ptr<DramaData::Chapter> chapter, Action onDone) {
    LoadingUI::SetScreenVisible(true);
    if (!downloader || !chapter) {
        // Nothing to fetch for a missing chapter; the play step reports it.
        if (onDone) onDone();
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    auto count = std::make_shared<int32_t>(0);
    std::weak_ptr<bool> alive = alive_;
    downloader->Download(
        chapter->assets,
        [this, alive, downloader, chapter, onDone, started, count](int32_t done, int32_t total, bool outOfSpace,
                                                                   bool finished, bool failed) {
            if (alive.expired()) return;
            if (total > 0) {
                ++*count;
                LoadingUI::SetDataSize(done, total);
                LoadingUI::SetProgress(static_cast<float>(done) / static_cast<float>(total));
            }
            if (!finished) return;
            // The downloader says whether every file arrived; equal amounts alone do not prove it.
            if (failed) {
                auto retry = [this, alive, downloader, chapter, onDone] {
                    if (!alive.expired()) LoadResources(downloader, chapter, onDone);
                };
                if (outOfSpace)
                    LoadingUI::ShowMessage("", Localization::GetText(Localization("NOT_ENOUGH_AVAILABLE_SPACE")),
                                           retry);
                else
                    ShowError("resource download error", retry);
                return;
            }
            if (total > 0 && analytics_) {
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                        .count();
                analytics_->ReportAssetDownload(*count, static_cast<int32_t>(ms));
            }
            if (onDone) onDone();
        },
        0);
}

} // namespace narravel::app
