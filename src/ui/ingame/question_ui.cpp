/*
 * Fills the question panel by copying a template for each choice and stacking the copies in a
 * content area that can scroll. AddChoice prepares the text, picks the template by price, hands
 * the callback to the copy and lays out the whole list again. items_ holds plain pointers to the
 * copies in display order, and Clear destroys them, empties the list and hides the panel.
 */
#include "ui/ingame/question_ui.h"

#include <algorithm>

#include "modules/rich_text_revealer.h"
#include "modules/text_layout_util.h"
#include "platform/core/entity.h"
#include "platform/text/text_encoding.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_builder.h"
#include "ui/text_util.h"

namespace narravel::player::ui {

// A cloned component starts with references to the template's labels. Remapping points them at the
// copy's own labels, so setting a text on a copy does not change the template.
void QuestionChoiceUI::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_choiceText);
    map.Remap(_priceText);
}

void QuestionChoiceUI::SetText(const std::string& text) {
    if (_choiceText.Get()) _choiceText->SetText(text);
    GetEntity().SetActive(true);
}

void QuestionChoiceUI::SetPrice(const std::string& price) {
    if (_priceText.Get()) _priceText->SetText(price);
}

void QuestionChoiceUI::OnClick() {
    if (onClick) onClick();
}

void QuestionUI::AddChoice(const std::string& text, int price, std::function<void()> onClick) {
    std::string shown = text;
    if (japaneseMode && _jpCharsPerLine > 0) {
        // The markup goes first so that tags do not count towards the line length. A limit of 1 is
        // raised to 2, while 0 or less skips this block and keeps the markup.
        const std::u16string plain = RichTextRevealer(platform::Utf8ToUtf16(text)).GetPlainText();
        shown = platform::Utf16ToUtf8(
            TextUtil::ToNoBreakSpaces(TextLayoutUtil::WrapText(plain, std::max(2, _jpCharsPerLine))));
    }
    // A price of 1 or more takes the premium template, 0 or less the free one. If the chosen
    // template or the content is missing, the choice is dropped.
    QuestionChoiceUI* templ = price >= 1 ? _premiumChoiceTemplate.Get() : _choiceTemplate.Get();
    platform::RectTransform* content = _content.Get();
    if (!templ || !content) return;
    platform::Entity* copy = platform::UITemplates::Instantiate(templ->GetEntity(), content->GetEntity());
    auto* item = copy ? copy->GetComponent<QuestionChoiceUI>() : nullptr;
    if (!item) return;
    item->SetText(shown);
    item->onClick = std::move(onClick);
    items_.push_back(item);
    item->SetPrice(std::to_string(price));
    Layout();
}

void QuestionUI::Clear() {
    for (QuestionChoiceUI* item : items_) {
        item->GetEntity().SetActive(false);
        item->GetEntity().Destroy();
    }
    items_.clear();
    SetVisible(false);
}

void QuestionUI::SetVisible(bool visible) { GetEntity().SetActive(visible); }

void QuestionUI::Layout() {
    platform::RectTransform* content = _content.Get();
    if (!content) return;
    float total = 0;
    for (QuestionChoiceUI* item : items_)
        total += item->GetComponent<platform::RectTransform>()->sizeDelta().y;
    // There is one gap fewer than there are items; the max keeps an empty list from wrapping the
    // unsigned 0 - 1 to a huge number.
    total += itemSpacing * static_cast<float>(std::max<size_t>(items_.size(), 1) - 1);
    // A short list is centred in the panel; a long one starts at the top and scrolls.
    const float view = content->ParentSize().y;
    // Three items of height 100 with spacing 28 total 356. In a view of 600, top is 122 and the
    // items sit at -122, -250 and -378; in a view of 300, top is 0 and the content is 356 high, so
    // 56 scrolls.
    const float top = total < view ? (view - total) / 2 : 0;
    content->SetSizeWithCurrentAnchors(1, std::max(total + top, view));
    float y = -top;
    for (QuestionChoiceUI* item : items_) {
        auto* rect = item->GetComponent<platform::RectTransform>();
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition({0, y});
        y -= rect->sizeDelta().y + itemSpacing;
    }
    if (platform::ScrollRect* scroll = _scroll.Get()) scroll->SetVerticalNormalizedPosition(1);
}

} // namespace narravel::player::ui
