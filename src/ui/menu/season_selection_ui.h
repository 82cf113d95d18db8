#pragma once
// SeasonSelectionUI: the panel on which the reader picks the season to read: one tile per season (copies
// of a hidden template), the current one marked. Up to three tiles stand in a fixed layout; four or more go
// into a vertical scroll list that opens at the top. A tap on the marked tile does nothing; a tap on another
// calls that season's callback (the caller then marks it with SelectSeason).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/gfx/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_rect.h"

namespace narravel::player::ui {

// One season, built by the caller.
struct SeasonInfo {
    std::string id;
    std::optional<std::string> title;         // none or empty hides the title area
    std::shared_ptr<platform::Texture> cover; // may be null
    std::function<void()> onSelect;
};

class SeasonItemUI : public platform::Behaviour {
public:
    SeasonItemUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Entity> _titleRect;
    platform::Ref<platform::Entity> _selectionRect;
    platform::Ref<platform::Label> _title;
    platform::Ref<platform::Image> _image;
    std::function<void()> onClick;

    void SetTitle(const std::optional<std::string>& title);
    // The whole picture; null shows black, stretched (a given picture keeps its aspect).
    void SetImage(std::shared_ptr<platform::Texture> picture);
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    void OnClick();

private:
    bool selected_ = false;
};

struct SeasonEntry {
    std::string id;
    platform::Ref<SeasonItemUI> item;
};

class SeasonSelectionUI : public platform::Behaviour {
public:
    SeasonSelectionUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    platform::Ref<platform::Label> _title;
    platform::Ref<platform::Entity> _content;
    platform::Ref<platform::ScrollRect> _scroll;
    platform::Ref<SeasonItemUI> _item;
    platform::Ref<platform::Entity> _backBtn;
    platform::Ref<platform::Entity> _closeBtn;

    // None leaves the panel empty.
    void SetSeasons(const std::optional<std::vector<SeasonInfo>>& seasons);
    void SelectSeason(const std::string& id);
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetClosable(bool closable);
    void SetBackVisible(bool visible);
    // Scrolls the list to the top at the end of the frame (when the panel is active).
    void ScrollTo();

    // Shown through SetVisible and not hidden since (the menu also hides its panels directly).
    bool visible() const;
    bool closable() const { return closable_; }
    const std::string& SelectedId() const { return selectedId_; }
    const std::vector<SeasonEntry>& Entries() const { return entries_; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void EnsurePrototypeRoot();
    platform::Routine ScrollToTop();

    platform::Entity* prototypeRoot_ = nullptr;
    std::vector<SeasonEntry> entries_;
    std::string selectedId_;
    bool visible_ = false;
    bool closable_ = false;
};

} // namespace narravel::player::ui
