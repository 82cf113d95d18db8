#include "ui/modals/end_dialogs.h"

#include <initializer_list>

#include "platform/ui/rect_transform.h"

namespace narravel::player::ui {
namespace {

// The menus' cards fit the buttons they show, so hidden buttons leave no empty band at the bottom
// (the layout of the button column in modal_scene.cpp: from 230 below the card's top, 124 high, 28 apart).
void FitCard(platform::Entity& card, std::initializer_list<const platform::Ref<platform::Entity>*> buttons) {
    int shown = 0;
    for (const auto* button : buttons)
        if (button->Get() && (*button)->ActiveSelf()) ++shown;
    if (shown == 0) shown = 1;
    platform::RectTransform& rect = platform::GetOrAddRect(card);
    rect.SetSizeDelta({rect.sizeDelta().x, 230.0f + shown * 124.0f + (shown - 1) * 28.0f + 90.0f});
}

} // namespace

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
    FitCard(GetEntity(), {&_restartFree, &_restartTicket, &_continue, &_dramaList});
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
    FitCard(GetEntity(), {&_restartChapter, &_restartEpisode, &_selectSeason, &_dramaList});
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
