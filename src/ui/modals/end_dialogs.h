#pragma once
// Chapter-end and game-end menus (ChapterEndDialog / ModalChapterEnd, GameEndDialog / ModalGameEnd). Their
// buttons call the caller's callbacks directly, on every press, and the menus stay open until the caller
// closes the root's modals; the back key does nothing on them. The message and the button labels are
// localisation keys of the view. A button whose callback is missing is hidden (drama list, select season)
// and does nothing when pressed.
#include <functional>
#include <memory>

#include "platform/core/entity.h"
#include "platform/ui/label.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

using Action = std::function<void()>;

struct ChapterEndDialog {
    bool restartFree = false; // the free restart button in place of the ticket one
    Action onRestart{}, onContinue{}, onDramaList{};
    void Cancel() const {}
};

struct GameEndDialog {
    Action onRestartChapter{}, onRestartEpisode{}, onSelectSeason{}, onDramaList{};
    void Cancel() const {}
};

class ModalChapterEnd : public ModalView {
public:
    ModalChapterEnd() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message;
    platform::Ref<platform::Entity> _restartFree, _restartTicket, _continue, _dramaList;

    void SetVisible(bool visible) override;
    void Show(const ChapterEndDialog& dialog);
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
    void Show(const GameEndDialog& dialog);
    void OnRestartChapter() { RunCallback(onRestartChapter_); }
    void OnRestartEpisode() { RunCallback(onRestartEpisode_); }
    void OnSelectSeason() { RunCallback(onSelectSeason_); }
    void OnDramaList() { RunCallback(onDramaList_); }

protected:
    void OnViewStart() override;

private:
    Action onRestartChapter_, onRestartEpisode_, onSelectSeason_, onDramaList_;
};

} // namespace narravel::player::ui
