// Deep clone of view templates (references into the copy remapped), prototype roots and the recycling list.
#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;

// A view with one reference into its own subtree and one to an entity outside it, so that a clone
// shows how both are treated.
class ChoiceView : public Behaviour {
public:
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    // Both references go through the map without distinction. One whose target was not cloned must
    // come out unchanged, which the _outside check below relies on.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(_choiceText);
        map.Remap(_outside);
    }
    Ref<Label> _choiceText;
    Ref<Label> _outside;
    // Counted per instance, which shows whose listener a press reached.
    int pressed = 0;
};

class UiCloneTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas(400, 300);
    }
    // Not owned here; made afresh in SetUp for each test.
    Canvas* canvas = nullptr;
};

TEST_F(UiCloneTest, CloneRemapsReferencesInsideTheSubtreeAndKeepsOutsideOnes) {
    Label* title = UIBuilder::CreateLabel(canvas->GetEntity(), "title", UIRect::At({0, 100}, {100, 30}), "T");
    Button* templ = UIBuilder::CreateButton(canvas->GetEntity(), "Choice", UIRect::At({}, {200, 40}), "choice");
    auto* view = templ->GetEntity().AddComponent<ChoiceView>();
    view->_choiceText = Ref<Label>(templ->GetEntity().Find("Text")->GetComponent<Label>());
    view->_outside = Ref<Label>(title);
    // The listener receives its view as an argument and captures nothing. A captured pointer would
    // keep the copy calling the template's view.
    templ->onClick.AddPersistentListener<ChoiceView>(view, [](ChoiceView& v) { ++v.pressed; });
    // Would fail the test at the press below if it were carried over to the copy.
    templ->onClick.AddListener([] { FAIL() << "runtime listeners stay with the template"; });

    Entity* copy = UITemplates::Instantiate(templ->GetEntity(), canvas->GetEntity());
    ASSERT_NE(copy, nullptr);
    auto* copyView = copy->GetComponent<ChoiceView>();
    auto* copyButton = copy->GetComponent<Button>();
    ASSERT_NE(copyView, nullptr);
    EXPECT_EQ(copyView->_choiceText.Get(), copy->Find("Text")->GetComponent<Label>());
    EXPECT_NE(copyView->_choiceText.Get(), view->_choiceText.Get());
    EXPECT_EQ(copyView->_outside.Get(), title);
    // The button's own reference to its image must be remapped too, not just those of the custom
    // view.
    EXPECT_EQ(copyButton->targetGraphic.Get(), copy->GetComponent<Image>());
    EXPECT_EQ(copyButton->onClick.RuntimeListenerCount(), 0u);
    // The copy's persistent listener calls the copy's view.
    copyButton->Press();
    EXPECT_EQ(copyView->pressed, 1);
    EXPECT_EQ(view->pressed, 0);
    EXPECT_EQ(copy->Parent(), &canvas->GetEntity());
    EXPECT_EQ(copy->Find("Text")->GetComponent<Label>()->text(), "choice");
}

TEST_F(UiCloneTest, ToggleCopiesPointAtTheirOwnCheckmark) {
    Toggle* t = UIBuilder::CreateToggle(canvas->GetEntity(), "Star", UIRect::At({}, {100, 30}), "");
    Entity* copy = UITemplates::Instantiate(t->GetEntity(), canvas->GetEntity());
    auto* ct = copy->GetComponent<Toggle>();
    EXPECT_EQ(ct->graphic.Get(), copy->Find("Background/Checkmark")->GetComponent<Image>());
    // Were the copy's graphic still the template's, this would switch on the template's checkmark
    // and the last check would fail.
    ct->SetIsOn(true);
    EXPECT_TRUE(ct->graphic->IsEnabled());
    EXPECT_FALSE(t->graphic->IsEnabled());
}

TEST_F(UiCloneTest, PrototypeRootHidesTemplatesAndCopiesStartActive) {
    Entity* panel = UIBuilder::CreateObject(canvas->GetEntity(), "shop", UIRect::Stretch());
    Entity* item = UIBuilder::CreateObject(*panel, "item", UIRect::At({}, {50, 50}));
    // Starts inactive to show that EnsurePrototypeRoot switches the item itself on and leaves the
    // hiding to the inactive root.
    item->SetActive(false);
    Entity* root = nullptr;
    UITemplates::EnsurePrototypeRoot(*panel, root, {item});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "prototype root");
    // The root is placed beside the panel, under the panel's parent, not inside the panel.
    EXPECT_EQ(root->Parent(), &canvas->GetEntity());
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_TRUE(item->ActiveSelf());
    EXPECT_FALSE(item->ActiveInHierarchy());
    // With root already set, a second call must return the same entity and not create another.
    Entity* again = UITemplates::EnsurePrototypeRoot(*panel, root, {item});
    EXPECT_EQ(again, root);
    // The copy takes over the item's active flag and sits under the active panel, so it shows
    // without a further SetActive call.
    Entity* row = UITemplates::Instantiate(*item, *panel);
    EXPECT_TRUE(row->ActiveInHierarchy());
}

// A list row that records the index it was last given, so a test can tell which item a reused row
// shows.
class Row : public RecyclingListItem {
public:
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void UpdateItem(int index) override {
        shown = index;
        ++updates;
    }
    // Stays at -1 until the first update, so a row that was never filled cannot pass for item 0.
    int shown = -1;
    int updates = 0;
};

TEST_F(UiCloneTest, RecyclingListKeepsOnlyVisibleRowsAndReusesThem) {
    ScrollRect* scroll =
        UIBuilder::CreateScrollRect(canvas->GetEntity(), "Backlog", UIRect::At({}, {200, 100}), 0, false);
    Entity* templ = UIBuilder::CreateObject(canvas->GetEntity(), "line", UIRect::At({}, {200, 25}));
    auto* row = templ->AddComponent<Row>();
    templ->SetActive(false);
    auto* list = scroll->GetEntity().AddComponent<RecyclingListView>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    list->itemTemplate = Ref<RecyclingListItem>(row);
    list->Rebuild(100);
    // 100 rows of 25 units each.
    EXPECT_FLOAT_EQ(scroll->content->size().y, 2500);
    EXPECT_EQ(list->ActiveItemCount(), 4u); // 100 / 25
    EXPECT_EQ(list->CreatedItemCount(), 4u);
    EXPECT_EQ(static_cast<Row*>(list->ItemAt(3))->shown, 3);
    // Row 4 begins at 100, exactly at the lower edge of the view, and does not count as visible.
    EXPECT_EQ(list->ItemAt(4), nullptr);
    // Scroll by one and a half rows: rows 1..5 are visible, made from the four rows plus one new one.
    scroll->content->SetAnchoredPosition({0, 37.5f});
    list->Refresh();
    // The view now spans 37.5 to 137.5. Row 0 ends at 25 and is gone, while row 5 begins at 125
    // and is partly in view.
    EXPECT_EQ(list->ItemAt(0), nullptr);
    ASSERT_NE(list->ItemAt(5), nullptr);
    EXPECT_EQ(list->ActiveItemCount(), 5u);
    EXPECT_EQ(list->CreatedItemCount(), 5u);
    // Far down: still no more rows than fit.
    scroll->SetVerticalNormalizedPosition(0);
    list->Refresh();
    // Position 0 is the bottom, where the view spans 2400 to 2500 and rows 96 to 99 fit exactly.
    // The fifth row is not needed, yet the created count stays at 5.
    EXPECT_EQ(list->ActiveItemCount(), 4u);
    EXPECT_EQ(static_cast<Row*>(list->ItemAt(99))->shown, 99);
    EXPECT_EQ(list->CreatedItemCount(), 5u);
    // Rebuild with fewer items refreshes every visible row.
    list->Rebuild(2);
    // Two rows fill only 50 of the 100 units, so the item count sets the limit here and not the
    // view height.
    EXPECT_EQ(list->ActiveItemCount(), 2u);
    EXPECT_EQ(static_cast<Row*>(list->ItemAt(1))->shown, 1);
    // An empty list is valid and must leave no active rows behind.
    list->Rebuild(0);
    EXPECT_EQ(list->ActiveItemCount(), 0u);
}

} // namespace
} // namespace narravel::test
