// AppController: the content steps of the start sequence: the server's resource list as the app-wide
// provider, the save store of the chosen language, the season choice with the season's save from the
// server, and the download of the chapter's assets.
#include <chrono>

#include "api/client/pending_call.h"
#include "api/client/routine_host.h"
#include "api/client/server_conversions.h"
#include "app/app_controller.h"
#include "app/app_controller_paths.h"
#include "app/busy_indicator.h"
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
using platform::Routine;
using player::AssetDownloader;
using player::Engine;
using player::ui::LoadingUI;
using player::ui::Localization;

namespace {

// `step`, then `onDone`: a step in the callback form.
Routine Then(Routine step, std::function<void()> onDone) {
    // Both arguments live in this routine's own frame, so the step and the callback stay valid
    // after the caller has returned. An empty callback is allowed, and the step then simply ends.
    co_await step;
    if (onDone) onDone();
}

// How a chapter's download ended.
struct DownloadEnd {
    // Filled from the one progress report that carries the finished flag. A total of 0 means that
    // nothing had to be fetched, and such a download is left out of the analytics.
    bool failed = false;
    bool outOfSpace = false;
    int32_t total = 0;
};

} // namespace

// --- the callback forms -------------------------------------------------------------------------------------

void AppController::SetupResourcesProvider(const std::string& package,
                                           std::function<void(std::shared_ptr<AssetDownloader>)> onDone) {
    // The holder is shared because this function returns before the first attempt has ended:
    // ProvideResources writes through a reference into it, and the attempt and the final callback
    // each keep it alive across retries.
    auto provider = std::make_shared<std::shared_ptr<AssetDownloader>>();
    lifetime_.Start(
        Then(Retry([this, package, provider](Failed& failed) { return ProvideResources(package, *provider, failed); }),
             [provider, onDone] {
                 if (onDone) onDone(*provider);
             }));
}

// onDone may run later than this step or more than once. When the season list opens, the first
// routine ends without calling it, and each pick from the list then starts a routine that calls it
// with that season's save.
void AppController::SetupSeasons(std::shared_ptr<DramaData> drama,
                                 std::function<void(std::shared_ptr<SaveData>)> onDone) {
    // What plays the season is the caller's: its routine only hands the save on.
    lifetime_.Start(ChooseSeason(std::move(drama), [onDone](std::shared_ptr<SaveData> save) {
        return Then(Routine(), [onDone, save] {
            if (onDone) onDone(save);
        });
    }));
}

void AppController::LoadResources(std::shared_ptr<AssetDownloader> downloader,
                                  std::shared_ptr<DramaData::Chapter> chapter, Action onDone) {
    // A failed download is tried again inside DownloadChapter, so onDone means that the assets
    // arrived or that there was no downloader or chapter to work with.
    lifetime_.Start(Then(DownloadChapter(std::move(downloader), std::move(chapter)), std::move(onDone)));
}

// --- the steps ----------------------------------------------------------------------------------------------

Routine AppController::ProvideResources(std::string package, std::shared_ptr<AssetDownloader>& provider,
                                        Failed& failed) {
    LoadingUI::SetScreenVisible(true);
    // The name comes from the server: one that is no package name never becomes a path of its own.
    const std::filesystem::path local = AppControllerPaths::LocalCacheFolder(package);
    const std::optional<std::string> cacheFolder = local.string();
    // The move comes before the downloader is built, so that files from the earlier folder already
    // lie under the path the downloader is given. A name without a legacy folder has nothing to
    // move and only leaves a warning.
    if (const auto legacy = AppControllerPaths::LegacyCacheFolder(package))
        AppControllerPaths::MigrateLegacyCache(*legacy, local);
    else
        Log::Warning("Drama package name is not a package identifier: its cache folder is named by its bytes");
    auto resources = co_await api::PendingCall(*gameServer_, &api::GameServer::DownloadResourcesList);
    if (!resources) {
        // Leaving the failure here is what makes Retry run the whole attempt again. The provider
        // is still unset at this point, and the app-wide one has not been replaced.
        failed = resources.Error();
        co_return;
    }
    provider =
        std::make_shared<AssetDownloader>(api::ConvertResources(resources.Value()), true, cacheFolder, std::nullopt);
    // The cache is cleaned against the new list before the provider becomes the app-wide one.
    provider->CleanCache();
    player::ResourceProvider::SetProvider(provider);
}

void AppController::OpenSaveStore(const std::string& userId, const std::string& languageTitle) {
    // The store is made and linked to the engine once. A later run, for instance after a language
    // change, loads its data into the same object, so the engine's link to it stays valid.
    if (!saveStore_) {
        saveStore_ = std::make_unique<player::orlenna::SaveDataStore>();
        player::ConnectSaveDataStore(*saveStore_);
    }
    saveStore_->Load(userId, AppControllerPaths::LanguageFolder(languageTitle));
}

// One episode: its save. Several: the season list in the menu, then the saved season when the episode count
// is the one last seen, else the list opens and the reader's pick goes on from there (PickSeason).
Routine AppController::ChooseSeason(std::shared_ptr<DramaData> drama, SeasonPlay play) {
    // A missing drama takes the single-season way too, with an empty episode id, and the menu is
    // told that there is no season list.
    if (!drama || drama->episodes.size() == 1) {
        if (mainMenu_) mainMenu_->SetSeasons(std::nullopt);
        const std::string first =
            drama && !drama->episodes.empty() && drama->episodes.front() ? drama->episodes.front()->id : std::string();
        std::shared_ptr<SaveData> save;
        // The attempt captures by reference, which holds because this frame, with the id and the
        // save in it, waits until Retry has ended.
        co_await Retry([&](Failed& failed) { return LoadProgress(first, save, failed); });
        co_await play(save);
        co_return;
    }
    // The thumbnails are loaded as one batch before the list is built, so that each cover can be
    // taken from the batch without another wait. Get must ask with the same path and the same
    // empty list as Request.
    auto batch = std::make_shared<player::AssetBatchLoader>();
    for (const auto& episode : drama->episodes)
        if (episode && !episode->thumbnail.empty())
            batch->Request<player::TextureLoader>(episode->thumbnail, std::vector<std::string>{});
    co_await platform::Completion([&](Action loaded) { batch->Load(std::move(loaded)); });
    std::vector<AppControllerServices::SeasonEntry> seasons;
    for (size_t i = 0; i < drama->episodes.size(); ++i) {
        const auto& episode = drama->episodes[i];
        if (!episode) continue;
        AppControllerServices::SeasonEntry season;
        season.id = episode->id;
        season.title = episode->name;
        if (!episode->thumbnail.empty())
            season.cover = batch->Get<platform::Texture>(episode->thumbnail, std::vector<std::string>{});
        // A numbered title is made up only when there is neither a cover nor a name. The number is
        // the place in the drama's list, skipped null entries included: with the second entry
        // null, the third one reads "Season 3".
        if (!season.cover && season.title.empty())
            season.title = player::ui::TextUtil::ReplaceArgument(kSeasonTitle, std::to_string(i + 1));
        // A pick may come after this routine has ended, so it starts a routine of its own and
        // keeps its own copies of the drama, the id and the play step.
        season.onSelect =
            lifetime_.Guard([this, drama, id = season.id, play] { lifetime_.Start(PickSeason(drama, id, play)); });
        seasons.push_back(std::move(season));
    }
    if (mainMenu_) {
        mainMenu_->SetSeasons(std::move(seasons));
        mainMenu_->SelectSeason(std::nullopt);
    }
    // The default of -1 matches no episode count, so a first start opens the list. With 2 stored
    // and 3 episodes now, the list opens as well, even though a save exists, and the reader gets
    // to see the new season.
    const int count = Preferences::GetInt(kEpisodeCountPreference, -1);
    const std::shared_ptr<SaveData> save = saveStore_ ? saveStore_->GetData() : nullptr;
    if (count == static_cast<int>(drama->episodes.size()) && save && save->episodeId && !save->episodeId->empty()) {
        co_await PlaySeason(drama, *save->episodeId, play);
        co_return;
    }
    // The reader has to reach the list, so the loading screen goes away. The routine ends here
    // without playing; an entry's onSelect carries on.
    LoadingUI::SetScreenVisible(false);
    if (mainMenu_) mainMenu_->OpenSeasonSelection(false);
}

Routine AppController::PickSeason(std::shared_ptr<DramaData> drama, std::string episodeId, SeasonPlay play) {
    {
        // The block ends the busy display as soon as the upload is over. The upload comes first
        // because PlaySeason puts another season's progress into the same store.
        const BusyIndicator busy;
        co_await platform::Completion([this](Action uploaded) { UploadSave(std::move(uploaded), true); });
    }
    if (mainMenu_) mainMenu_->CloseAll();
    // The story that plays (a season taken from its game end) stops here.
    Engine::Reset();
    playing_ = false;
    co_await PlaySeason(std::move(drama), std::move(episodeId), std::move(play));
}

Routine AppController::PlaySeason(std::shared_ptr<DramaData> drama, std::string episodeId, SeasonPlay play) {
    std::shared_ptr<SaveData> save;
    // The attempt is a plain function that returns LoadProgress's routine, so the loading screen
    // is shown again for each try.
    co_await Retry([&](Failed& failed) {
        LoadingUI::SetScreenVisible(true);
        return LoadProgress(episodeId, save, failed);
    });
    // The count is stored only once the progress has arrived. A reader who leaves while the load
    // still fails is therefore asked again at the next start if the count had changed.
    const int episodes = static_cast<int>(drama->episodes.size());
    if (Preferences::GetInt(kEpisodeCountPreference, -1) != episodes) {
        Preferences::SetInt(kEpisodeCountPreference, episodes);
        Preferences::Save();
    }
    co_await play(save);
}

// The episode's save from the server, merged into the store: `save` is what the story goes on from.
Routine AppController::LoadProgress(std::string episodeId, std::shared_ptr<SaveData>& save, Failed& failed) {
    auto progress = co_await api::PendingCall(*gameServer_, &api::GameServer::LoadGameProgress, episodeId);
    if (!progress) {
        failed = progress.Error();
        co_return;
    }
    // The store merges the server's progress first, and its own object is handed on, so the story
    // and later uploads work on the same data. Without a store the server's save is used as it
    // came.
    if (saveStore_) saveStore_->UpdateProgress(progress.Value());
    save = saveStore_ ? saveStore_->GetData() : progress.Value();
}

std::shared_ptr<player::DramaData::Chapter> AppController::FindChapter(const DramaData* drama,
                                                                       const std::optional<std::string>& episodeId,
                                                                       const std::optional<std::string>& chapterId) {
    // An absent id matches everything: with neither id the result is the drama's first chapter,
    // with only an episode id that episode's first chapter. An empty string is not absent and is
    // compared like any other id. The result is null when nothing matches.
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

// The chapter's assets, again after each failure once its message is closed.
Routine AppController::DownloadChapter(std::shared_ptr<AssetDownloader> downloader,
                                       std::shared_ptr<DramaData::Chapter> chapter) {
    for (;;) {
        LoadingUI::SetScreenVisible(true);
        // Nothing to fetch for a missing chapter; the play step reports it.
        if (!downloader || !chapter) co_return;
        // The clock and the counter start anew in each round, so the analytics describe the
        // successful try alone and not the failed ones or the time a message stood open.
        const auto started = std::chrono::steady_clock::now();
        // This counts progress reports with a total above zero, not files.
        auto count = std::make_shared<int32_t>(0);
        platform::Pending<DownloadEnd> end;
        downloader->Download(
            chapter->assets,
            lifetime_.Guard(
                [count, end](int32_t done, int32_t total, bool outOfSpace, bool finished, bool failed) mutable {
                    // Without this test a total of 0 would divide by zero. A report of 30 out of
                    // 120 sets the progress to 0.25.
                    if (total > 0) {
                        ++*count;
                        LoadingUI::SetDataSize(done, total);
                        LoadingUI::SetProgress(static_cast<float>(done) / static_cast<float>(total));
                    }
                    // The downloader says whether every file arrived; equal amounts alone do not prove it.
                    if (finished) end.Succeed(DownloadEnd{.failed = failed, .outOfSpace = outOfSpace, .total = total});
                }),
            0);
        // A failed download also arrives as a success of the Pending, with the failure in its
        // fields, so taking the value here needs no check.
        const DownloadEnd outcome = (co_await end).Value();
        if (!outcome.failed) {
            if (outcome.total > 0 && analytics_) {
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                        .count();
                analytics_->ReportAssetDownload(*count, static_cast<int32_t>(ms));
            }
            co_return;
        }
        // Either message is waited for before the loop starts over, which gives the reader time to
        // free some space before the next try.
        if (outcome.outOfSpace)
            co_await platform::Completion([](Action closed) {
                LoadingUI::ShowMessage("", Localization::GetText(Localization("NOT_ENOUGH_AVAILABLE_SPACE")),
                                       std::move(closed));
            });
        else
            co_await platform::Completion(
                [this](Action closed) { ShowError("resource download error", std::move(closed)); });
    }
}

Routine AppController::LoadAndPlay(std::shared_ptr<AssetDownloader> downloader, std::shared_ptr<DramaData> drama,
                                   std::string language) {
    // The downloader is copied here because Play still needs it afterwards; only that last use
    // moves it.
    co_await DownloadChapter(downloader, SavedChapter(drama.get()));
    Play(std::move(downloader), std::move(drama), std::move(language));
}

} // namespace narravel::app
