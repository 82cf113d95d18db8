/*
 * Builds the season tiles and keeps their selection marks in step with one remembered id.
 * SetSeasons empties both holders, picks one by the number of seasons, fills it with template
 * copies and ends in SelectSeason, which sets the mark on each entry. A tile's click only runs the
 * caller's callback; the mark moves when SelectSeason is next called. Scrolling to the top runs as
 * a routine, started on enable and after a long list is chosen.
 */
#include "ui/menu/season_selection_ui.h"

#include "platform/ui/ui_builder.h"
#include "ui/localization.h"
#include "ui/text_util.h"

namespace narravel::player::ui {

using namespace platform;

namespace {
constexpr size_t kScrollFrom = 4; // this many seasons and more go into the scroll list

void Clear(Entity* holder) {
    if (!holder) return;
    // Held in a separate vector, so that destroying children can't disturb the loop.
    const std::vector<Entity*> children = holder->Children();
    for (Entity* child : children) {
        child->SetActive(false);
        child->Destroy();
    }
}
} // namespace

// --- SeasonItemUI ------------------------------------------------------------------------------------------

void SeasonItemUI::RemapReferences(const CloneMap& map) {
    // A clone starts as a copy of the template's fields, so a Ref added to this class needs its
    // own line here to point into the clone.
    map.Remap(_titleRect);
    map.Remap(_selectionRect);
    map.Remap(_title);
    map.Remap(_image);
}

void SeasonItemUI::SetTitle(const std::optional<std::string>& title) {
    const bool shown = title && !title->empty();
    if (Entity* rect = _titleRect.Get()) rect->SetActive(shown);
    if (!shown) return;
    if (Label* l = _title.Get()) l->SetText(TextUtil::ToNoBreakSpaces(*title));
}

void SeasonItemUI::SetImage(std::shared_ptr<Texture> picture) {
    Image* image = _image.Get();
    if (!image) return;
    // Read before the move below, which empties picture; testing it afterwards would always give
    // null.
    const bool given = picture != nullptr;
    image->SetSprite(Sprite::FromTexture(given ? std::move(picture) : Texture::Black()));
    image->preserveAspect = given;
}

void SeasonItemUI::SetSelected(bool selected) {
    selected_ = selected;
    if (Entity* rect = _selectionRect.Get()) rect->SetActive(selected);
}

void SeasonItemUI::OnClick() {
    if (!selected_ && onClick) onClick();
}

// --- SeasonSelectionUI -------------------------------------------------------------------------------------

void SeasonSelectionUI::Start() {
    EnsurePrototypeRoot();
    if (Label* title = _title.Get()) Localization::Register(title);
}

void SeasonSelectionUI::OnEnable() { ScrollTo(); }

void SeasonSelectionUI::EnsurePrototypeRoot() {
    // Reached from both Start and SetSeasons, whichever comes first; once the root is set, later
    // calls do nothing.
    if (prototypeRoot_) return;
    UITemplates::EnsurePrototypeRoot(GetEntity(), prototypeRoot_, {_item.Get() ? &_item->GetEntity() : nullptr});
}

void SeasonSelectionUI::SetSeasons(const std::optional<std::vector<SeasonInfo>>& seasons) {
    entries_.clear();
    EnsurePrototypeRoot();
    ScrollRect* scroll = _scroll.Get();
    Entity* scrollContent = scroll && scroll->content.Get() ? &scroll->content->GetEntity() : nullptr;
    // Both holders are emptied because the last list may have used the other one: going from 5
    // seasons to 2 must also remove the five scroll tiles.
    Clear(_content.Get());
    Clear(scrollContent);
    if (!seasons) return;

    const bool long_ = seasons->size() >= kScrollFrom;
    Entity* holder = long_ ? scrollContent : _content.Get();
    if (scroll) scroll->GetEntity().SetActive(long_);
    if (long_) ScrollTo();
    SeasonItemUI* templ = _item.Get();
    if (holder && templ)
        for (const SeasonInfo& season : *seasons) {
            Entity* copy = UITemplates::Instantiate(templ->GetEntity(), *holder);
            SeasonItemUI* tile = copy ? copy->GetComponent<SeasonItemUI>() : nullptr;
            if (!tile) continue;
            tile->SetTitle(season.title);
            tile->SetImage(season.cover);
            tile->onClick = season.onSelect;
            entries_.push_back({season.id, Ref<SeasonItemUI>(tile)});
        }
    // Applies the remembered id to the new tiles, so a choice survives a rebuild or may precede
    // it. An id that matches no entry leaves them all unmarked.
    SelectSeason(selectedId_);
}

void SeasonSelectionUI::SelectSeason(const std::string& id) {
    selectedId_ = id;
    for (SeasonEntry& entry : entries_)
        if (SeasonItemUI* tile = entry.item.Get()) tile->SetSelected(entry.id == id);
}

void SeasonSelectionUI::SetVisible(bool visible) {
    GetEntity().SetActive(visible);
    visible_ = visible;
}

bool SeasonSelectionUI::visible() const { return visible_ && GetEntity().ActiveSelf(); }

bool SeasonSelectionUI::IsVisible() const { return GetEntity().ActiveSelf(); }

void SeasonSelectionUI::SetClosable(bool closable) {
    closable_ = closable;
    if (Entity* e = _closeBtn.Get()) e->SetActive(closable);
}

void SeasonSelectionUI::SetBackVisible(bool visible) {
    if (Entity* e = _backBtn.Get()) e->SetActive(visible);
}

void SeasonSelectionUI::ScrollTo() {
    // A request skipped here is made up for by OnEnable.
    if (!GetEntity().ActiveSelf() || !GetEntity().ActiveInHierarchy()) return;
    StartRoutine(ScrollToTop());
}

Routine SeasonSelectionUI::ScrollToTop() {
    co_await EndOfFrame{};
    // Looked up after the wait, so the routine holds no pointer across the frame.
    if (ScrollRect* scroll = _scroll.Get()) scroll->SetVerticalNormalizedPosition(1);
}

} // namespace narravel::player::ui
