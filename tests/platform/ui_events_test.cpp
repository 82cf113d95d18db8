// Listener tiers, raycast order and blocking, pointer events on the widgets.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "ui_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;

// 400 x 300 target, constant pixels: canvas point (x, y) is screen point (x + 200, y + 150).
class UiEventsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas(400, 300);
        events = UIBuilder::EnsureEventSystem(world);
    }
    static Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2{200, 150}; }
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

// A behaviour of the view that persistent listeners call.
class Counter : public Behaviour {
public:
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    int count = 0;
};

TEST_F(UiEventsTest, RemoveAllListenersKeepsTheViewsOwnListeners) {
    Button* b = UIBuilder::CreateButton(canvas->GetEntity(), "BtnOk", UIRect::At({}, {100, 50}), "OK");
    auto* counter = b->GetEntity().AddComponent<Counter>();
    b->onClick.AddPersistentListener<Counter>(counter, [](Counter& c) { ++c.count; });
    int code = 0;
    b->onClick.AddListener([&] { code += 10; });
    events->Click(Screen({0, 0}));
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(code, 10);
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { code += 100; });
    events->Click(Screen({0, 0}));
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(code, 110);
    EXPECT_EQ(b->onClick.PersistentListenerCount(), 1u);
    EXPECT_EQ(b->onClick.RuntimeListenerCount(), 1u);
}

TEST_F(UiEventsTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    Button* a = UIBuilder::CreateButton(canvas->GetEntity(), "A", UIRect::At({-100, 0}, {80, 50}), "A");
    Button* b = UIBuilder::CreateButton(canvas->GetEntity(), "B", UIRect::At({100, 0}, {80, 50}), "B");
    int clicks = 0;
    a->onClick.AddListener([&] { ++clicks; });
    b->onClick.AddListener([&] { ++clicks; });
    events->Press(Screen({-100, 0}));
    events->Release(Screen({100, 0}));
    EXPECT_EQ(clicks, 0);
    a->SetInteractable(false);
    events->Click(Screen({-100, 0}));
    EXPECT_EQ(clicks, 0);
    events->Click(Screen({100, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, TopmostGraphicTakesTheHitAndABackdropBlocksWhatIsBelow) {
    Button* below = UIBuilder::CreateButton(canvas->GetEntity(), "Below", UIRect::At({}, {100, 50}), "x");
    int clicks = 0;
    below->onClick.AddListener([&] { ++clicks; });
    // A later sibling is drawn over the button and takes the hit.
    Image* cover = UIBuilder::CreateImage(canvas->GetEntity(), "Cover", UIRect::At({}, {20, 20}));
    auto hits = EventSystem::RaycastAll(Screen({0, 0}));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().graphic.Get(), cover);
    cover->raycastTarget = false;
    EXPECT_NE(EventSystem::RaycastAll(Screen({0, 0})).front().graphic.Get(), cover);
    events->Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);

    // A modal canvas with a higher sort order and a full-screen backdrop blocks the button.
    Canvas* modal = UIBuilder::CreateCanvas(world, "Modal", camera, ConstantPixels());
    modal->sortingOrder = 5;
    Image* backdrop = UIBuilder::CreateBackdrop(modal->GetEntity());
    events->Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::IsPointerOverUI(Screen({190, 140})));
    // A canvas group that lets raycasts through unblocks it.
    backdrop->GetEntity().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    events->Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(EventSystem::IsPointerOverUI(Screen({190, 140})));
}

TEST_F(UiEventsTest, NonInteractableGroupDisablesButtonsBelowIt) {
    Entity* panel = UIBuilder::CreateObject(canvas->GetEntity(), "panel", UIRect::Stretch());
    Button* b = UIBuilder::CreateButton(*panel, "B", UIRect::At({}, {100, 50}), "x");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    panel->AddComponent<CanvasGroup>()->interactable = false;
    events->Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEventsTest, ToggleGroupKeepsOneOnAndNotifiesBoth) {
    auto* group = canvas->GetEntity().AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Toggle* t = UIBuilder::CreateToggle(canvas->GetEntity(), "Tab" + std::to_string(i),
                                            UIRect::At({-120.0f + 120.0f * float(i), 0}, {100, 30}), "tab");
        t->SetGroup(group);
        t->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(t);
    }
    tabs[0]->SetIsOn(true);
    tabs[2]->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+"}));
    // A click on the one that is on keeps it on; a click on another switches.
    log.clear();
    events->Click(Screen({120, 0}));
    EXPECT_TRUE(tabs[2]->isOn());
    EXPECT_TRUE(log.empty());
    events->Click(Screen({-120, 0}));
    EXPECT_TRUE(tabs[0]->isOn());
    EXPECT_FALSE(tabs[2]->isOn());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tabs[0]}));
    // Setting the same value again does not notify.
    log.clear();
    tabs[0]->SetIsOn(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(UiEventsTest, SliderFollowsPressAndDrag) {
    Slider* s = UIBuilder::CreateSlider(canvas->GetEntity(), "SliderMainVolume", UIRect::At({}, {200, 20}));
    std::vector<float> values;
    s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    events->Press(Screen({-50, 0})); // a quarter of the track
    events->Move(Screen({50, 0}));
    events->Release(Screen({50, 0}));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 0.25f, 0.01f);
    EXPECT_NEAR(values[1], 0.75f, 0.01f);
    // The fill spans the value.
    EXPECT_NEAR(s->fillRect->anchorMax().x, 0.75f, 0.01f);
    s->wholeNumbers = true;
    s->maxValue = 10;
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    s->SetValue(99);
    EXPECT_FLOAT_EQ(s->value(), 10);
}

TEST_F(UiEventsTest, ScrollRectDragsContentWithinBoundsAndButtonsDoNotClick) {
    ScrollRect* scroll = UIBuilder::CreateScrollRect(canvas->GetEntity(), "Scroll", UIRect::At({}, {200, 100}), 400);
    Button* b = UIBuilder::CreateButton(scroll->content->GetEntity(), "Row", UIRect::TopLeft({0, 0}, {180, 40}), "row");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Drag the content up by 100 units, starting on the button.
    Vector2 start = Screen({-20, 30});
    events->Press(start);
    events->Move(start + Vector2{0, 50});
    events->Move(start + Vector2{0, 100});
    events->Release(start + Vector2{0, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 100.0f / 300.0f, 0.01f);
    EXPECT_NEAR(scroll->verticalScrollbar->value(), scroll->verticalNormalizedPosition(), 0.01f);
    // Dragging past the end stops at the bottom.
    events->Press(start);
    events->Move(start + Vector2{0, 1000});
    events->Release(start + Vector2{0, 1000});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 0.001f);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 0, 1e-3f);
    // The scrolled-out part of the content is clipped: the row is not hit outside the viewport.
    scroll->SetVerticalNormalizedPosition(0);
    auto hits = EventSystem::RaycastAll(Screen({-20, 30}));
    ASSERT_FALSE(hits.empty());
    EXPECT_NE(&hits.front().graphic->GetEntity(), &b->GetEntity());
}

TEST_F(UiEventsTest, DraggingTheScrollbarScrollsTheContent) {
    ScrollRect* scroll = UIBuilder::CreateScrollRect(canvas->GetEntity(), "Scroll", UIRect::At({}, {200, 200}), 800);
    Scrollbar* bar = scroll->verticalScrollbar.Get();
    ASSERT_NE(bar, nullptr);
    world.Tick(0.016); // the scrollbar follows the content: a quarter of it is visible, at the top
    EXPECT_NEAR(bar->size(), 0.25f, 1e-4f);
    EXPECT_NEAR(bar->value(), 1, 1e-4f);
    // The bar is the right 20 units of the view; its handle starts at the top. Drag it down by 75 units:
    // the free track is 200 * 0.75 = 150 units, so the value drops by a half.
    Vector2 handle = Screen({90, 75});
    events->Press(handle);
    events->Move(handle - Vector2{0, 40});
    events->Move(handle - Vector2{0, 75});
    events->Release(handle - Vector2{0, 75});
    EXPECT_NEAR(bar->value(), 0.5f, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 0.01f);
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 300, 1);
}

TEST_F(UiEventsTest, InputFieldValidatesEachCharacterAndHonoursTheLimit) {
    InputField* f = UIBuilder::CreateInputField(canvas->GetEntity(), "Name", UIRect::At({}, {200, 40}), "name", Mono());
    f->characterLimit = 5;
    f->onValidateInput = [](const std::u16string&, int, char16_t c) -> char16_t {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : u'\0';
    };
    EXPECT_TRUE(f->placeholder->IsEnabled());
    events->Click(Screen({0, 0}));
    ASSERT_TRUE(f->isFocused());
    InputState input;
    input.TextInput("a b!");
    f->ProcessInput(input);
    EXPECT_EQ(f->text(), "ab");
    EXPECT_EQ(f->textComponent->text(), "ab");
    EXPECT_FALSE(f->placeholder->IsEnabled());
    f->AppendTyped(u"cdefg");
    EXPECT_EQ(f->text(), "abcde");
    f->Backspace();
    EXPECT_EQ(f->text(), "abcd");
    // Code may set any text; only the limit applies.
    f->SetText("x y z w v");
    EXPECT_EQ(f->text(), "x y z");
    // A press elsewhere ends the edit.
    std::string ended;
    f->onEndEdit.AddListener([&](std::string t) { ended = std::move(t); });
    events->Click(Screen({150, 120}));
    world.Tick(0.016);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, "x y z");
}

TEST_F(UiEventsTest, DropdownPicksFromItsPopupAndKeepsTheIndexAcrossOptionChanges) {
    Dropdown* d = UIBuilder::CreateDropdown(canvas->GetEntity(), "List", UIRect::At({0, 100}, {200, 30}), Mono());
    d->AddOptions({"X", "Y", "Z"});
    EXPECT_EQ(d->captionText->text(), "X");
    int picked = -1;
    d->onValueChanged.AddListener([&](int v) { picked = v; });
    events->Click(Screen({0, 100}));
    ASSERT_TRUE(d->IsExpanded());
    // Items sit below the dropdown, one per 30 units: "Z" is the third.
    events->Click(Screen({0, 85 - 30 - 30}));
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(d->captionText->text(), "Z");
    EXPECT_FALSE(d->IsExpanded());
    world.Tick(0.016);
    d->ClearOptions();
    d->AddOptions({"only"});
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(d->captionText->text(), "");
    // A click on the blocker closes the list without a choice.
    events->Click(Screen({0, 100}));
    ASSERT_TRUE(d->IsExpanded());
    events->Click(Screen({-190, -140}));
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(picked, 2);
}

TEST_F(UiEventsTest, EventSystemReadsThePointerFromInput) {
    Button* b = UIBuilder::CreateButton(canvas->GetEntity(), "B", UIRect::At({}, {100, 50}), "x");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    InputState input;
    input.PointerButton(0, true, Screen({0, 0}));
    events->Process(input);
    input.BeginFrame();
    input.PointerButton(0, false, Screen({0, 0}));
    events->Process(input);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, ClickHandlerMakesAnyGraphicTappable) {
    Label* id = UIBuilder::CreateLabel(canvas->GetEntity(), "UserID", UIRect::At({}, {200, 40}), "UserID: 7");
    auto* tap = id->GetEntity().AddComponent<ClickHandler>();
    int taps = 0;
    tap->onClick.AddListener([&] { ++taps; });
    events->Click(Screen({0, 0}));
    EXPECT_EQ(taps, 1);
}

// A canvas scaled flat (z scale 0, as a fitted world-space canvas may be) and one without any camera still map
// screen points for raycasts.
TEST_F(UiEventsTest, RaycastsSurviveAFlatCanvasAndAHeadlessOne) {
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    canvas->GetTransform().SetLocalScale(
        {canvas->GetTransform().LocalScale().x, canvas->GetTransform().LocalScale().y, 0});
    Image* target = UIBuilder::CreateImage(canvas->GetEntity(), "target", UIRect::At({50, 20}, {20, 20}));
    auto hits = EventSystem::RaycastAll(Screen({50, 20}));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().graphic.Get(), target);

    World headless;
    CanvasSetup setup = ConstantPixels(2);
    Canvas* c = UIBuilder::CreateCanvas(headless, "NoCamera", nullptr, setup);
    c->headlessTargetSize = {200, 100};
    c->sortingOrder = 50;
    c->UpdateCanvas();
    EXPECT_EQ(c->rectTransform().size(), (Vector2{100, 50}));
    Image* corner = UIBuilder::CreateImage(c->GetEntity(), "corner", UIRect::TopLeft({0, 0}, {10, 10}));
    hits = EventSystem::RaycastAll({4, 96}); // pixels: near the top-left corner
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().graphic.Get(), corner);
}

} // namespace
} // namespace narravel::test
