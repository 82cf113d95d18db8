#pragma once
// Chapter-end and game-end menus. Their buttons call the caller's callbacks directly, on every press, and
// the menus stay open until the caller closes the root's modals; the back key does nothing on them. The
// message and the button labels are localisation keys of the view. A button whose callback is missing is
// hidden (drama list, select season) and does nothing when pressed.
#include <functional>
#include <memory>

#include "platform/core/entity.h"
#include "platform/ui/label.h"
#include "ui/modals/modal_ui.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

using Action = std::function<void()>;

class ModalChapterEnd : public ModalView {
public:
    ModalChapterEnd() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message;
    platform::Ref<platform::Entity> _restartFree, _restartTicket, _continue, _dramaList;

    void SetVisible(bool visible) override;
    void SetRestartFree(bool restartFree);
    void SetCallbacks(Action onRestart, Action onContinue) {
        onRestart_ = std::move(onRestart);
        onContinue_ = std::move(onContinue);
    }
    void SetDramaList(Action onDramaList) { onDramaList_ = std::move(onDramaList); }
    void OnRestart() { RunCallback(onRestart_); }
    void OnContinue() { RunCallback(onContinue_); }
    void OnDramaList() { RunCallback(onDramaList_); }

protected:
    void OnViewStart() override;

private:
    Action onRestart_, onContinue_, onDramaList_;
};

class ModalGameEnd : public ModalView {
public:
    ModalGameEnd() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message;
    platform::Ref<platform::Entity> _restartChapter, _restartEpisode, _selectSeason, _dramaList;

    void SetVisible(bool visible) override;
    void SetCallbacks(Action onRestartChapter, Action onRestartEpisode) {
        onRestartChapter_ = std::move(onRestartChapter);
        onRestartEpisode_ = std::move(onRestartEpisode);
    }
    void SetSelectSeason(Action onSelectSeason);
    void SetDramaList(Action onDramaList) { onDramaList_ = std::move(onDramaList); }
    void OnRestartChapter() { RunCallback(onRestartChapter_); }
    void OnRestartEpisode() { RunCallback(onRestartEpisode_); }
    void OnSelectSeason() { RunCallback(onSelectSeason_); }
    void OnDramaList() { RunCallback(onDramaList_); }

protected:
    void OnViewStart() override;

private:
    Action onRestartChapter_, onRestartEpisode_, onSelectSeason_, onDramaList_;
};

class ChapterEndModalEntry : public ModalEntry {
public:
    ChapterEndModalEntry(platform::Ref<ModalChapterEnd> view, bool restartFree, Action onRestart, Action onContinue,
                         Action onDramaList)
        : view_(view), restartFree_(restartFree), onRestart_(std::move(onRestart)), onContinue_(std::move(onContinue)),
          onDramaList_(std::move(onDramaList)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override {}

private:
    platform::Ref<ModalChapterEnd> view_;
    bool restartFree_;
    Action onRestart_, onContinue_, onDramaList_;
};

class GameEndModalEntry : public ModalEntry {
public:
    GameEndModalEntry(platform::Ref<ModalGameEnd> view, Action onRestartChapter, Action onRestartEpisode,
                      Action onSelectSeason, Action onDramaList)
        : view_(view), onRestartChapter_(std::move(onRestartChapter)), onRestartEpisode_(std::move(onRestartEpisode)),
          onSelectSeason_(std::move(onSelectSeason)), onDramaList_(std::move(onDramaList)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override {}

private:
    platform::Ref<ModalGameEnd> view_;
    Action onRestartChapter_, onRestartEpisode_, onSelectSeason_, onDramaList_;
};

} // namespace narravel::player::ui
