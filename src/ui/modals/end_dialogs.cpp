#include "ui/modals/end_dialogs.h"

namespace narravel::player::ui {

void ModalChapterEnd::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_message);
    map.Remap(_restartFree);
    map.Remap(_restartTicket);
    map.Remap(_continue);
    map.Remap(_dramaList);
}
void ModalChapterEnd::OnViewStart() {
    ApplyVisible();
    RegisterLabel(_message);
    for (auto* button : {&_restartFree, &_restartTicket, &_continue, &_dramaList})
        LocalizeButton(*button);
}
void ModalChapterEnd::SetVisible(bool visible) {
    ModalView::SetVisible(visible);
    SetActive(_dramaList, onDramaList_ != nullptr);
}
void ModalChapterEnd::SetRestartFree(bool restartFree) {
    SetActive(_restartFree, restartFree);
    SetActive(_restartTicket, !restartFree);
}

void ModalGameEnd::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_message);
    map.Remap(_restartChapter);
    map.Remap(_restartEpisode);
    map.Remap(_selectSeason);
    map.Remap(_dramaList);
}
void ModalGameEnd::OnViewStart() {
    ApplyVisible();
    RegisterLabel(_message);
    for (auto* button : {&_restartChapter, &_restartEpisode, &_selectSeason, &_dramaList})
        LocalizeButton(*button);
}
void ModalGameEnd::SetVisible(bool visible) {
    ModalView::SetVisible(visible);
    SetActive(_dramaList, onDramaList_ != nullptr);
}
void ModalGameEnd::SetSelectSeason(Action onSelectSeason) {
    SetActive(_selectSeason, onSelectSeason != nullptr);
    onSelectSeason_ = std::move(onSelectSeason);
}

void ChapterEndModalEntry::Show() {
    ModalChapterEnd* v = view_.Get();
    if (!v) return;
    v->SetRestartFree(restartFree_);
    v->SetCallbacks(onRestart_, onContinue_);
    v->SetDramaList(onDramaList_);
    v->SetVisible(true);
}
void ChapterEndModalEntry::Hide() {
    if (ModalChapterEnd* v = view_.Get()) v->SetVisible(false);
}

void GameEndModalEntry::Show() {
    ModalGameEnd* v = view_.Get();
    if (!v) return;
    v->SetCallbacks(onRestartChapter_, onRestartEpisode_);
    v->SetSelectSeason(onSelectSeason_);
    v->SetDramaList(onDramaList_);
    v->SetVisible(true);
}
void GameEndModalEntry::Hide() {
    if (ModalGameEnd* v = view_.Get()) v->SetVisible(false);
}

} // namespace narravel::player::ui
