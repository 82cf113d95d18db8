// The one dialog request type: every dialog's back-key rule comes from its data alone (also once its view
// is gone), and a view shared by open requests shows each one's own data as they come back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"
#include "ui/localization.h"
#include "ui/modals/dialog_entry.h"
#include "ui/modals/modal_scene.h"

namespace narravel::player::ui {
namespace {

using namespace platform;

using Answers = std::vector<std::string>;

// One row of the back-key table. The test builds the dialog with `make`, closes it through Cancel
// and compares what reached `answers` with `expected`, in order. An empty `expected` means that
// the back key must not answer at all.
struct BackKeyCase {
    const char* name;
    // Makes the entry over a gone view, answering into `answers`.
    std::function<std::shared_ptr<ModalEntry>(Answers& answers)> make;
    Answers expected;
};

// Puts a given text in quotes and leaves a missing one bare, so the two cannot be confused: an
// empty text reads as two quote marks, no text as the bare word none.
std::string Text(const OptionalText& text) { return text ? "\"" + *text + "\"" : "none"; }

// The callbacks write to `answers` by reference, so the vector passed to `make` has to outlive the
// entry. Each callback logs a distinct word or number, which shows the value it was given as well
// as the fact that it ran.
const BackKeyCase kBackKeyCases[] = {
    {"message answers like OK",
     [](Answers& a) {
         // A default-made Ref points at no view, which is how each row stands for a dialog whose
         // view is gone.
         return MakeDialogEntry(Ref<ModalMessage>(), MessageDialog{.onOK = [&a] { a.push_back("ok"); }});
     },
     {"ok"}},
    {"confirm answers false",
     [](Answers& a) {
         return MakeDialogEntry(Ref<ModalConfirm>(),
                                ConfirmDialog{.onAnswer = [&a](bool b) { a.push_back(b ? "true" : "false"); }});
     },
     {"false"}},
    {"closable input answers none",
     [](Answers& a) {
         // The field already holds "x". If the back key submitted the current text, the log would
         // hold the quoted x instead of none.
         return MakeDialogEntry(
             Ref<ModalInput>(),
             InputDialog{.text = "x", .closable = true, .onAnswer = [&a](OptionalText t) { a.push_back(Text(t)); }});
     },
     {"none"}},
    {"input that cannot be closed answers nothing",
     [](Answers& a) {
         // Differs from the row above only in `closable`, so the flag alone decides between
         // answering none and staying silent.
         return MakeDialogEntry(
             Ref<ModalInput>(),
             InputDialog{.text = "x", .closable = false, .onAnswer = [&a](OptionalText t) { a.push_back(Text(t)); }});
     },
     {}},
    {"closable list answers none",
     [](Answers& a) {
         return MakeDialogEntry(Ref<ModalList>(),
                                ListDialog{.options = {"A"}, .closable = true, .onAnswer = [&a](OptionalText t) {
                                               a.push_back(Text(t));
                                           }});
     },
     {"none"}},
    {"list that cannot be closed answers nothing",
     [](Answers& a) {
         return MakeDialogEntry(Ref<ModalList>(),
                                ListDialog{.options = {"A"}, .closable = false, .onAnswer = [&a](OptionalText t) {
                                               a.push_back(Text(t));
                                           }});
     },
     {}},
    {"chapter end ignores it",
     [](Answers& a) {
         // One callback serves all the buttons, so the row fails whichever of them the back key
         // might trigger.
         auto log = [&a] { a.push_back("pressed"); };
         return MakeDialogEntry(Ref<ModalChapterEnd>(),
                                ChapterEndDialog{.onRestart = log, .onContinue = log, .onDramaList = log});
     },
     {}},
    {"game end ignores it",
     [](Answers& a) {
         auto log = [&a] { a.push_back("pressed"); };
         return MakeDialogEntry(Ref<ModalGameEnd>(), GameEndDialog{.onRestartChapter = log,
                                                                   .onRestartEpisode = log,
                                                                   .onSelectSeason = log,
                                                                   .onDramaList = log});
     },
     {}},
    {"offer answers false",
     [](Answers& a) {
         return MakeDialogEntry(Ref<ModalNotEnoughTicket>(),
                                OfferDialog{.onAnswer = [&a](bool b) { a.push_back(b ? "true" : "false"); }});
     },
     {"false"}},
    {"prize answers like OK",
     [](Answers& a) { return MakeDialogEntry(Ref<ModalPrize>(), PrizeDialog{.onOK = [&a] { a.push_back("ok"); }}); },
     {"ok"}},
    {"review answers no stars",
     [](Answers& a) {
         // Zero is a real answer here: the callback must run and receive 0, which an empty log
         // would not satisfy.
         return MakeDialogEntry(Ref<ModalReview>(),
                                ReviewDialog{.onAnswer = [&a](int n) { a.push_back(std::to_string(n)); }});
     },
     {"0"}},
    {"ad answers false",
     [](Answers& a) {
         return MakeDialogEntry(Ref<ModalAd>(),
                                AdDialog{.onAnswer = [&a](bool b) { a.push_back(b ? "true" : "false"); }});
     },
     {"false"}},
};

// Walks the table with a fresh log per row. The whole list is compared, so a second answer fails
// the row just as a missing one does.
TEST(DialogEntryTest, TheBackKeyFollowsEachDialogsDataAlsoWithoutItsView) {
    for (const BackKeyCase& c : kBackKeyCases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        // The log is declared before the entry and therefore destroyed after it, which keeps the
        // captured reference valid for the entry's whole life.
        std::shared_ptr<ModalEntry> entry = c.make(answers);
        entry->Show(); // a gone view shows nothing and does not fail
        entry->Hide();
        entry->Cancel();
        EXPECT_EQ(answers, c.expected);
    }
}

// Two confirm requests use the same view, so the second overwrites what the first had put there.
// The test checks that closing the second restores the first one's text and title, and that each
// press answers the request on display.
TEST(DialogEntryTest, ASharedViewShowsEachOpenRequestsOwnDataAsItComesBack) {
    ASSERT_NE(test::SharedDevice(), nullptr);
    Localization::SetI18N(ModalTexts::English());
    World world;
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Canvas", nullptr);
    MenuModalUI* menu = BuildMenuModalUI(canvas->GetEntity());
    // The world is never ticked in this test, so no fade could run its course before visibility is
    // checked.
    menu->_fadeSeconds = 0;
    Answers answers;
    // Makes a callback that tags its answer with the request's name: record("2") called with true
    // logs "2:yes". The inner lambda copies `name`, since the parameter is gone by the time a
    // button is pressed.
    auto record = [&answers](const char* name) {
        return [&answers, name](bool yes) { answers.push_back(std::string(name) + (yes ? ":yes" : ":no")); };
    };
    auto first = menu->Push(
        MakeDialogEntry(menu->_confirm, ConfirmDialog{.title = "One", .text = "First?", .onAnswer = record("1")}));
    // The empty title is deliberate: it must switch the caption off, which the first request then
    // has to undo.
    auto second = menu->Push(
        MakeDialogEntry(menu->_confirm, ConfirmDialog{.title = "", .text = "Second?", .onAnswer = record("2")}));
    ModalConfirm* view = menu->_confirm.Get();
    EXPECT_EQ(view->_message->text(), "Second?");
    EXPECT_FALSE(view->_caption->GetEntity().ActiveSelf());
    view->OnOK(); // the second request's answer; an unwrapped entry stays open
    // Pressing OK only answered, so the second request has to be taken off by its handle before
    // the first one can come back.
    menu->CloseModal(second);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->_message->text(), "First?");
    EXPECT_EQ(view->_caption->text(), "One");
    // Restoring the caption's text is not enough: the second request had deactivated its entity,
    // and the title would stay hidden.
    EXPECT_TRUE(view->_caption->GetEntity().ActiveSelf());
    // Same view as before, but now the first request is on display, so this must log "1:no" and
    // add nothing for the second.
    view->OnCancel();
    EXPECT_EQ(answers, (Answers{"2:yes", "1:no"}));
    menu->CloseAll();
    EXPECT_FALSE(view->IsVisible());
}

} // namespace
} // namespace narravel::player::ui
