#pragma once
// QuestionUI: the question panel. Each AddChoice copies the free or the premium item template (a
// QuestionChoiceUI) under `_content`, in the order the choices arrive; the panel stacks them from the top
// and centres a short list in its area, and a list taller than the area scrolls (ScrollRect on the
// panel's viewport), so any number of choices stays on screen. Pressing an item runs its onClick; the
// items stay until Clear. In Japanese mode choice texts lose their markup and are wrapped.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace narravel::player::ui {

class QuestionChoiceUI : public platform::Behaviour {
public:
    QuestionChoiceUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _choiceText;
    platform::Ref<platform::Label> _priceText; // none on a template without a price
    std::function<void()> onClick;

    void SetText(const std::string& text);
    void SetPrice(const std::string& price);
    void OnClick();
};

class QuestionUI : public platform::Behaviour {
public:
    QuestionUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    platform::Ref<platform::RectTransform> _content;
    platform::Ref<QuestionChoiceUI> _choiceTemplate;
    platform::Ref<QuestionChoiceUI> _premiumChoiceTemplate;
    platform::Ref<platform::ScrollRect> _scroll; // optional: scrolls a list taller than the panel
    int _jpCharsPerLine = 18;
    bool japaneseMode = false;
    float itemSpacing = 28;

    void AddChoice(const std::string& text, int price, std::function<void()> onClick);
    void Clear();
    void SetVisible(bool visible);

    const std::vector<QuestionChoiceUI*>& Items() const { return items_; }

private:
    void Layout();
    std::vector<QuestionChoiceUI*> items_;
};

} // namespace narravel::player::ui
