// The modal stack with scripted entries: order of shows and hides, the panel, layout rebuilds, the back
// key, re-entrant callbacks and failing views.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/check.h"
#include "platform/core/world.h"
#include "platform/ui/ui_builder.h"
#include "support/log_capture.h"
#include "ui/modals/modal_back_key.h"
#include "ui/modals/modal_ui.h"

namespace narravel::player::ui {
namespace {

using namespace platform;

// Pushes scripted entries onto a bare modal root and compares the calls they receive, in order,
// with what the stack promises. Each entry writes its name and the call into a journal shared by
// the test, and the panel's active state and the rebuild count show the rest. With a zero fade
// everything happens inside the call, so the journal can be read right after a push or a close.
// The tests about answers use the root's real message modals, as the scripted entries close only
// when a test tells them to.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
};

// Cancel stands for the back key. Without onCancel it only writes its line, so a plain entry
// behaves like a modal that ignores the key.
class FakeEntry : public ModalEntry {
public:
    FakeEntry(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void Show() override { journal_.Add(name_ + ".show"); }
    void Hide() override {
        journal_.Add(name_ + ".hide");
        // Thrown after the line is written, so the journal still shows that Hide was called.
        if (throwOnHide) throw std::runtime_error("broken view");
    }
    void Cancel() override {
        journal_.Add(name_ + ".cancel");
        if (onCancel) onCancel();
    }
    std::function<void()> onCancel;
    bool throwOnHide = false;

private:
    std::string name_;
    Journal& journal_;
};

class ModalStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Entity* panel = world.CreateEntity("Panel");
        GetOrAddRect(*panel);
        // Inactive before the root is added, so the panel starts closed and the first push has to
        // activate it.
        panel->SetActive(false);
        root = panel->AddComponent<ModalUI>();
        root->_fadeSeconds = 0;
    }
    std::shared_ptr<FakeEntry> Entry(const std::string& name) { return std::make_shared<FakeEntry>(name, journal); }
    bool PanelActive() const { return root->GetEntity().ActiveSelf(); }

    World world;
    ModalUI* root = nullptr;
    Journal journal;
};

using ModalStackDeathTest = ModalStackTest;

// The alias gives a suite name that ends in DeathTest, which GoogleTest runs before the others;
// death tests start a child process and are best run before threads exist.
TEST_F(ModalStackDeathTest, ANullModalIsAProgrammerError) {
#if NARRAVEL_CHECKS_ENABLED
    // The text is matched against the child's error output, so it must be kept in step with the
    // check's message.
    EXPECT_DEATH(root->Push(nullptr), "a null modal pushed");
#else
    GTEST_SKIP() << "checks are compiled out in this build";
#endif
}

TEST_F(ModalStackTest, OnlyTheTopIsShownAndTheOneBelowComesBackWithOneRebuild) {
    auto a = root->Push(Entry("A"));
    EXPECT_TRUE(PanelActive());
    auto b = root->Push(Entry("B"));
    // A is hidden before B is shown, so two views are never shown at once; they may be the same
    // reused view.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.show", "A.hide", "B.show"}));
    EXPECT_TRUE(b->IsVisible());
    EXPECT_FALSE(a->IsVisible());
    // Taken after both pushes, so the difference below belongs to the close alone: hiding B and
    // showing A share one rebuild.
    size_t rebuilds = root->RebuildCount();
    journal.lines.clear();
    root->CloseModal(b);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"B.hide", "A.show"}));
    EXPECT_EQ(root->RebuildCount(), rebuilds + 1);
    EXPECT_EQ(root->Top(), a);
}

TEST_F(ModalStackTest, ClosingBelowTheTopLeavesTheTopAloneWithoutARebuild) {
    auto a = root->Push(Entry("A"));
    auto b = root->Push(Entry("B"));
    size_t rebuilds = root->RebuildCount();
    journal.lines.clear();
    root->CloseModal(a);
    // A was hidden when B came, yet closing it calls Hide once more; an entry must bear being
    // hidden twice. B gets no call at all.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.hide"}));
    EXPECT_EQ(root->RebuildCount(), rebuilds);
    EXPECT_EQ(root->Top(), b);
    root->CloseModal(a); // already closed: nothing
    EXPECT_EQ(journal.lines.size(), 1u);
}

TEST_F(ModalStackTest, ClosingTheOnlyModalDeactivatesThePanelWithoutARebuild) {
    auto a = root->Push(Entry("A"));
    size_t rebuilds = root->RebuildCount();
    root->CloseModal(a);
    EXPECT_FALSE(PanelActive());
    EXPECT_FALSE(root->HasModals());
    // With nothing left to show there is nothing to lay out, so the count stays.
    EXPECT_EQ(root->RebuildCount(), rebuilds);
}

TEST_F(ModalStackTest, CloseAllHidesTopFirstAndRunsNoBackKeyAction) {
    root->Push(Entry("A"));
    root->Push(Entry("B"));
    root->Push(Entry("C"));
    size_t rebuilds = root->RebuildCount();
    journal.lines.clear();
    root->CloseAll();
    // Only C was visible, but all three are hidden, and no cancel line appears, so their owners
    // get no answer. The three closes together cost one rebuild.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"C.hide", "B.hide", "A.hide"}));
    EXPECT_FALSE(PanelActive());
    EXPECT_EQ(root->RebuildCount(), rebuilds + 1);
    root->CloseAll(); // empty: no effect
    EXPECT_EQ(root->RebuildCount(), rebuilds + 1);
}

TEST_F(ModalStackTest, BackKeyResultSaysWhetherTheTopWentAway) {
    EXPECT_FALSE(root->TryCloseTopmost());
    auto ignoring = Entry("Menu"); // an end menu: the back key does nothing
    root->Push(ignoring);
    EXPECT_FALSE(root->TryCloseTopmost());
    EXPECT_EQ(root->Count(), 1u);
    auto closing = Entry("Message");
    ModalUI::Handle handle;
    // Captured by reference, since the handle exists only after Push returns; it is read when the
    // key arrives.
    closing->onCancel = [&] { root->CloseModal(handle); };
    handle = root->Push(closing);
    EXPECT_TRUE(root->TryCloseTopmost());
    EXPECT_EQ(root->Count(), 1u);
    // A back-key action that replaces the top counts as closed too.
    auto replacing = Entry("Replaced");
    ModalUI::Handle replacedHandle;
    replacing->onCancel = [&] {
        root->CloseModal(replacedHandle);
        root->Push(Entry("Next"));
    };
    replacedHandle = root->Push(replacing);
    EXPECT_TRUE(root->TryCloseTopmost());
    // "Menu" and "Next": the count is 2 before and after the key, so the result must come from
    // comparing the top, not the size.
    EXPECT_EQ(root->Count(), 2u);
}

TEST_F(ModalStackTest, ABrokenViewBelowDoesNotKeepTheNewTopFromShowing) {
    test::LogCapture log;
    auto broken = Entry("A");
    broken->throwOnHide = true;
    root->Push(broken);
    auto b = root->Push(Entry("B"));
    // The exception from A's Hide stays inside Push, and B is shown as if nothing had happened.
    // The empty log shows that it is swallowed without an entry.
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(journal.lines.back(), "B.show");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ModalStackTest, MessageCallbackRunsOnceAfterTheCloseAndMayOpenAnother) {
    int calls = 0;
    // Starts as true, so the later check fails if the callback never ran.
    bool hadModalsInCallback = true;
    root->ShowMessage("T", "first", [&] {
        ++calls;
        hadModalsInCallback = root->HasModals();
        // Pushes while the first close is still under way; the new modal must remain and keep the
        // panel active.
        root->ShowMessage("T", "second", nullptr);
    });
    ASSERT_EQ(root->Count(), 1u);
    auto first = root->Top();
    EXPECT_TRUE(root->TryCloseTopmost()); // the back key answers like OK
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(hadModalsInCallback); // closed before the call
    ASSERT_EQ(root->Count(), 1u);
    EXPECT_NE(root->Top(), first);
    EXPECT_TRUE(root->Top()->IsVisible());
    EXPECT_TRUE(PanelActive());
    // The local handle keeps the closed entry alive, so it can be asked again; it must neither
    // call back nor close the second message.
    first->Cancel(); // a second answer of the first message: nothing
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(root->Count(), 1u);
}

TEST_F(ModalStackTest, TwentyModalsAndTenBackPressesInOneFrame) {
    std::vector<int> answered(20, 0);
    // The index is captured by value, so each message counts in its own slot.
    for (int i = 0; i < 20; ++i)
        root->ShowMessage("T", std::to_string(i), [&answered, i] { ++answered[size_t(i)]; });
    EXPECT_EQ(root->Count(), 20u);
    int visible = 0;
    for (int i = 0; i < 20; ++i)
        visible += root->Top()->IsVisible();
    EXPECT_EQ(visible, 20); // the top, asked twenty times
    std::vector<Ref<ModalUI>> roots{Ref<ModalUI>(root)};
    // Returns how many modals went away: 10 of the 20 here, and 10 again below, where 30 presses
    // meet only 10 modals.
    EXPECT_EQ(ModalBackKey::Route(roots, 10), 10);
    EXPECT_EQ(root->Count(), 10u);
    EXPECT_TRUE(root->Top()->IsVisible());
    EXPECT_EQ(ModalBackKey::Route(roots, 30), 10);
    EXPECT_FALSE(root->HasModals());
    EXPECT_FALSE(PanelActive());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(answered[size_t(i)], 1) << i;
}

TEST_F(ModalStackTest, BackPressesStopAtAModalThatIgnoresThem) {
    root->Push(Entry("Below"));
    root->Push(Entry("Menu")); // ignores the back key
    std::vector<Ref<ModalUI>> roots{Ref<ModalUI>(root)};
    // The first press changes nothing, so the rest are dropped, and "Below" is not reached past
    // the menu.
    EXPECT_EQ(ModalBackKey::Route(roots, 10), 0);
    EXPECT_EQ(root->Count(), 2u);
}

TEST_F(ModalStackTest, ThePanelFadesOutBeforeItDeactivates) {
    root->_fadeSeconds = 0.2f;
    auto a = root->Push(Entry("A"));
    world.Tick(0.05);
    root->CloseModal(a);
    // The root counts as closed at once, while the entity must stay active for the fade to be
    // seen.
    EXPECT_FALSE(root->IsPanelVisible());
    EXPECT_TRUE(PanelActive()); // still fading
    // Ten ticks of 0.05 s are 0.5 s, well past the 0.2 s fade.
    for (int i = 0; i < 10; ++i)
        world.Tick(0.05);
    EXPECT_FALSE(PanelActive());
    // Opening during the fade-out takes the panel back at once.
    auto b = root->Push(Entry("B"));
    root->CloseModal(b);
    // No tick lies between the close and this push. The ticks below show that the fade-out already
    // begun does not deactivate the panel later.
    root->Push(Entry("C"));
    EXPECT_TRUE(root->IsPanelVisible());
    for (int i = 0; i < 10; ++i)
        world.Tick(0.05);
    EXPECT_TRUE(PanelActive());
}

} // namespace
} // namespace narravel::player::ui
