#pragma once
// The backlog: BacklogUI shows the chapter's transcript in DynamicVScrollText, a vertical list that cuts
// the text into lines of at most N characters (N from the view's width and the width of "T") and shows
// them through a few recycled DynamicScrollTextItem rows, so a transcript of any length costs one string
// per line and only as many labels as fill the viewport. The mouse wheel over the panel scrolls it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"

namespace narravel::player::ui {

class DynamicVScrollText;

class DynamicScrollTextItem : public platform::RecyclingListItem {
public:
    DynamicScrollTextItem() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override { map.Remap(label); }

    platform::Ref<platform::Label> label;
    void UpdateItem(int index) override;
};

class DynamicVScrollText : public platform::RecyclingListView {
public:
    DynamicVScrollText() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    // Cuts the text into lines and rebuilds the rows.
    void Load(const std::string& text);
    const std::vector<std::u16string>& Lines() const { return lines_; }
    // Characters per line for the current width (at least 1).
    int CharactersPerLine();

    // Scroll offset from the top (setting it moves the content), content and viewport heights.
    float ContentPosition() const override;
    void SetContentPosition(float v);

    // Lines of at most `perLine` UTF-16 units, each ending before white space or at the end; line breaks
    // always end a line, white space between lines is dropped, and a run longer than a line without white
    // space is cut at the limit.
    static std::vector<std::u16string> CutLines(std::u16string_view text, int perLine);

private:
    std::string text_;
    std::vector<std::u16string> lines_;
    float charWidth_ = -1; // width of "T", measured once
};

class BacklogUI : public platform::Behaviour {
public:
    BacklogUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    platform::Ref<DynamicVScrollText> _scrollView;
    platform::Ref<platform::Scrollbar> _scrollbar; // 1 = top, 0 = end of the text
    std::function<void()> onClose;
    float wheelStep = 120; // canvas units per wheel step

    void SetVisible(bool visible);
    bool IsVisible() const;
    void UpdateContent(const std::string& text);
    void OnClose() { SetVisible(false); }

    // Removes <i>, <b>, <size...> and <color...> tags (opening and closing); other tags stay.
    static std::string StripTags(const std::string& text);
    const std::optional<std::string>& PendingText() const { return pendingText_; }

protected:
    void Start() override;
    void Update() override;

private:
    void ScrollNextFrame();
    void FitFontSize();
    bool started_ = false;
    std::optional<std::string> pendingText_;
    int scrollToEndFrames_ = 0;
};

} // namespace narravel::player::ui
