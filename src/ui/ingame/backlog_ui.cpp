/*
 * Shows the transcript as recycled rows and keeps the view at its end when it is opened or
 * refilled. New text has its style tags stripped, is cut into lines sized for the view's width,
 * and is handed to the list, whose rows fetch their line by index. Text that arrives before Start
 * is held and loaded there. Scrolling to the end happens twice, at once and again in a following
 * Update, because the content height may still change. One font size is then chosen for the rows
 * together.
 */
#include "ui/ingame/backlog_ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/text/text_encoding.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace narravel::player::ui {

using platform::Label;

void DynamicScrollTextItem::UpdateItem(int index) {
    auto* view = dynamic_cast<DynamicVScrollText*>(list());
    Label* l = label.Get();
    // A row whose index lies outside the current lines keeps its old text.
    if (!view || !l || index < 0 || static_cast<size_t>(index) >= view->Lines().size()) return;
    const std::u16string& line = view->Lines()[static_cast<size_t>(index)];
    // Comparing first avoids setting a label again when its line has not changed.
    if (l->text16() != line) l->SetText(std::u16string_view(line));
}

namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == u'\u00A0' ||
           c == u'\u3000' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' || c == u'\u2029';
}

bool IsLineBreak(char16_t c) { return c == u'\n'; }

} // namespace

std::vector<std::u16string> DynamicVScrollText::CutLines(std::u16string_view text, int perLine) {
    std::vector<std::u16string> lines;
    // A limit of zero or less becomes 1, since a piece of length zero would never advance the
    // loop.
    const size_t n = std::max(1, perLine);
    size_t at = 0;
    while (at < text.size()) {
        // Skipping white space here also swallows blank lines. Text made only of white space gives
        // no lines.
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at >= text.size()) break;
        // The longest piece of at most n characters, without a line break, that ends before white space
        // or at the end of the text.
        size_t limit = at;
        while (limit < text.size() && limit - at < n && !IsLineBreak(text[limit]))
            ++limit;
        size_t end = limit;
        // The limit fell inside a word, so step back to the white space before it. With "ab cd"
        // and 4 per line, limit is 4 at "d", end goes back to 2, and the lines are "ab" and "cd".
        if (end < text.size() && !IsSpace(text[end])) {
            while (end > at && !IsSpace(text[end]))
                --end;
            // No white space in reach: cut the run at the limit (an address, or text without spaces).
            if (end == at) end = limit;
        }
        // Keep a surrogate pair together.
        if (end < text.size() && end > at + 1 && text[end] >= 0xDC00 && text[end] <= 0xDFFF) --end;
        // Trailing white space is trimmed from the line only; the next search starts at end, not
        // at last.
        size_t last = end;
        while (last > at && IsSpace(text[last - 1]))
            --last;
        lines.emplace_back(text.substr(at, last - at));
        at = end;
    }
    return lines;
}

int DynamicVScrollText::CharactersPerLine() {
    auto* own = GetComponent<platform::RectTransform>();
    const float width = own ? own->rect().width : 0;
    // A negative width means not measured yet. Setting it to 0 first means a missing template or
    // label is not looked up again, and the fixed 40 below is used from then on.
    if (charWidth_ < 0) {
        charWidth_ = 0;
        auto* item = dynamic_cast<DynamicScrollTextItem*>(itemTemplate.Get());
        if (Label* l = item ? item->label.Get() : nullptr) {
            charWidth_ = l->GetCharacterAdvance(U'T', l->fontSize, l->fontStyle);
            // A font without "T": half the font size stands in, so lines still get a length.
            if (charWidth_ <= 0) charWidth_ = static_cast<float>(l->fontSize) * 0.5f;
        }
    }
    if (charWidth_ < 1) return 40;
    // Only two thirds of the width is counted, and the advance is truncated to whole units. A
    // width of 600 and an advance of 20.5 give 400 / 20 = 20 characters. A view without width
    // still gives 1.
    return std::max(1, static_cast<int>(std::floor(width / 1.5f)) / std::max(1, static_cast<int>(charWidth_)));
}

void DynamicVScrollText::Load(const std::string& text) {
    text_ = text;
    // The lines must be replaced before Rebuild, because the rows read them by index.
    lines_ = CutLines(platform::Utf8ToUtf16(text), CharactersPerLine());
    Rebuild(static_cast<int>(lines_.size()));
}

float DynamicVScrollText::ContentPosition() const { return RecyclingListView::ContentPosition(); }

void DynamicVScrollText::SetContentPosition(float v) {
    platform::ScrollRect* s = scrollRect.Get();
    platform::RectTransform* content = s ? s->content.Get() : nullptr;
    if (!content) return;
    content->SetAnchoredPosition({content->anchoredPosition().x, v});
    // Clamping comes before Refresh so that the rows are refreshed for the final position, not for
    // one beyond the content.
    s->ClampContent();
    Refresh();
}

// --- BacklogUI ---------------------------------------------------------------------------------------------

std::string BacklogUI::StripTags(const std::string& text) {
    std::string out = text;
    size_t at = 0;
    // The bound counts tags looked at, kept ones included; whatever follows the 1024th stays as
    // written.
    for (int inspected = 0; inspected < 1024; ++inspected) {
        const size_t open = out.find('<', at);
        if (open == std::string::npos) break;
        const size_t close = out.find('>', open + 1);
        if (close == std::string::npos) break;
        size_t from = open + 1;
        // Dropping the slash lets one name test cover opening and closing tags, so
        // "<color=red>Hi</color>" becomes "Hi". The test is case-sensitive.
        if (from < close && out[from] == '/') ++from;
        std::string name = out.substr(from, close - from);
        const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
        name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
        name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
        if (name == "i" || name == "b" || name.starts_with("size") || name.starts_with("color")) {
            out.erase(open, close - open + 1);
            // The text after the tag has moved up to this position, so the search resumes here and
            // finds a tag that directly followed.
            at = open;
        } else {
            at = close + 1;
        }
    }
    return out;
}

void BacklogUI::Start() {
    // This must be set before the call below, or UpdateContent would only store the text again.
    started_ = true;
    if (pendingText_) {
        std::string text = std::move(*pendingText_);
        pendingText_.reset();
        UpdateContent(text);
    }
}

bool BacklogUI::IsVisible() const { return GetEntity().ActiveSelf(); }

void BacklogUI::SetVisible(bool visible) {
    GetEntity().SetActive(visible);
    if (visible) {
        ScrollNextFrame();
    } else if (onClose) {
        // Runs on each call with false, even if the panel was already hidden, so the handler must
        // not call SetVisible(false) itself.
        onClose();
    }
}

void BacklogUI::UpdateContent(const std::string& text) {
    if (!started_) {
        // Only the latest text is kept; an earlier pending one is overwritten.
        pendingText_ = text;
        return;
    }
    DynamicVScrollText* view = _scrollView.Get();
    if (!view) return;
    view->Load(StripTags(text));
    ScrollNextFrame();
    FitFontSize();
}

void BacklogUI::ScrollNextFrame() {
    // The content's size settles in the next layout pass; the end is taken again then.
    if (platform::Scrollbar* bar = _scrollbar.Get()) bar->SetValue(1);
    if (DynamicVScrollText* view = _scrollView.Get())
        view->SetContentPosition(std::max(0.0f, view->ContentSize() - view->ViewportSize()));
    scrollToEndFrames_ = 1;
}

void BacklogUI::Update() {
    DynamicVScrollText* view = _scrollView.Get();
    if (!view) return;
    if (scrollToEndFrames_ > 0 && --scrollToEndFrames_ == 0) {
        if (platform::Scrollbar* bar = _scrollbar.Get()) bar->SetValue(0);
        view->SetContentPosition(std::max(0.0f, view->ContentSize() - view->ViewportSize()));
    }
    const platform::Vector2 wheel = platform::Input::mouseScrollDelta();
    // A positive wheel step moves towards the top: from 300, one step of 120 leads to 180.
    if (wheel.y != 0) view->SetContentPosition(view->ContentPosition() - wheel.y * wheelStep);
}

// Expects a scroll view to be set; UpdateContent has checked this before calling.
void BacklogUI::FitFontSize() {
    DynamicVScrollText* view = _scrollView.Get();
    std::vector<Label*> labels = view->GetEntity().GetComponentsInChildren<Label>();
    if (labels.empty()) return;
    platform::Canvas::ForceUpdateCanvases();
    int size = labels.front()->resizeTextMaxSize;
    for (Label* label : labels) {
        if (label->text16().empty()) continue;
        label->rectTransform().ForceUpdateRectTransforms();
        const float width = label->rectTransform().rect().width;
        label->resizeTextForBestFit = false;
        // Each label starts from the smallest size found so far, so the result can only shrink. If
        // the first fits at 26 and the next at 24, the rows all get 24. When nothing fits, the
        // label's minimum size remains.
        for (int s = size; s >= label->resizeTextMinSize; --s) {
            label->fontSize = s;
            if (label->preferredWidth() < width) break;
        }
        size = std::min(size, label->fontSize);
    }
    // Labels that were empty and so not measured get the common size too, which keeps recycled
    // rows alike.
    for (Label* label : labels)
        label->fontSize = size;
}

} // namespace narravel::player::ui
