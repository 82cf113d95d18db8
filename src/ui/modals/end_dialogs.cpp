/*
 * Fills the two end menus and sizes their cards to the buttons that show. Show stores the
 * callbacks and switches the buttons that depend on the request, then calls SetVisible, which
 * decides on the drama-list button from the stored callback and fits the card last. That order
 * matters, as FitCard counts the buttons that are active at that moment.
 */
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
    // With no button the card keeps room for one, and (shown - 1) cannot turn negative.
    if (shown == 0) shown = 1;
    platform::RectTransform& rect = platform::GetOrAddRect(card);
    // The width stays. Three buttons give 230 + 372 + 56 + 90 = 748, two give 596.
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
void ModalChapterEnd::Show(const ChapterEndDialog& dialog) {
    // The two restart buttons exclude each other, and the one callback onRestart_ stands for both.
    SetActive(_restartFree, dialog.restartFree);
    SetActive(_restartTicket, !dialog.restartFree);
    // Copied, not moved: the dialog entry keeps its data and hands it over again on every show.
    onRestart_ = dialog.onRestart;
    onContinue_ = dialog.onContinue;
    onDramaList_ = dialog.onDramaList;
    SetVisible(true);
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
void ModalGameEnd::Show(const GameEndDialog& dialog) {
    onRestartChapter_ = dialog.onRestartChapter;
    onRestartEpisode_ = dialog.onRestartEpisode;
    // Must come before SetVisible, or the card would be sized for the season button's previous
    // state.
    SetActive(_selectSeason, dialog.onSelectSeason != nullptr);
    onSelectSeason_ = dialog.onSelectSeason;
    onDramaList_ = dialog.onDramaList;
    SetVisible(true);
}

} // namespace narravel::player::ui
