/*
 * Compares in each frame what the UI shows with what was seen before, logs what is new and,
 * headless, presses buttons in the user's place. Update drives it all: screens first, then one
 * WatchDialog for each dialog root, then choices, seasons and the menu run. Each watcher has its
 * own timer, which starts over when its subject disappears and after each answer, and acts once
 * answerDelay has passed. Lines and choices arrive through the callbacks that Trace sets. Busy and
 * seasonAsked_ keep the watchers from acting on one another's screens.
 */
#include "app_reader.h"

#include <algorithm>
#include <cstdio>

#include "app/minigame/jackpot.h"
#include "drama/chapter.h"
#include "engine/engine.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/http_client.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "ui/ingame/game_ui_controller.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/ingame/loading_ui.h"
#include "ui/ingame/question_ui.h"
#include "ui/menu/game_settings_ui.h"
#include "ui/menu/main_menu_ui.h"
#include "ui/menu/menu_ui.h"
#include "ui/menu/season_selection_ui.h"
#include "ui/menu/shop_ui.h"
#include "ui/menu/user_settings_ui.h"
#include "ui/modals/modal_roots.h"
#include "ui/modals/modal_view.h"

namespace narravel::app {
namespace {

using platform::Button;
using platform::Entity;
using platform::Label;
using platform::Log;
using player::ui::MainMenuUI;

constexpr double kMenuStepSeconds = 1.5; // each menu screen stays up this long in the menu run

std::string Said(const std::string& speaker, const std::string& text) {
    return speaker.empty() ? text : speaker + ": " + text;
}

// Null counts as not active, so callers can pass the result of a handle's Get() untested.
bool Active(const platform::Component* c) { return c && c->GetEntity().ActiveInHierarchy(); }

// Takes the first active label of that name; a dialog without one gives an empty string.
std::string LabelText(const Entity& entity, std::string_view name) {
    for (Label* label : entity.GetComponentsInChildren<Label>(false))
        if (label->GetEntity().Name() == name && label->GetEntity().ActiveInHierarchy()) return label->text();
    return {};
}

// A button without a label on a "Text" entity is logged under its entity name.
std::string Caption(const Button& button) {
    if (Entity* text = button.GetEntity().Find("Text"))
        if (auto* label = text->GetComponent<Label>()) return label->text();
    return button.GetEntity().Name();
}

// The dialog's buttons as a reader sees them, the agreeing one first.
std::vector<Button*> Buttons(const Entity& view) {
    std::vector<Button*> out;
    for (Button* b : view.GetComponentsInChildren<Button>(false)) {
        const std::string& name = b->GetEntity().Name();
        if (name.rfind("Btn", 0) == 0 && b->GetEntity().ActiveInHierarchy()) out.push_back(b);
    }
    // A name outside the list gets rank 4, behind the agreeing ones. BtnNo, BtnYes and BtnOK have
    // the ranks 4, 2 and 1 and so come out as BtnOK, BtnYes, BtnNo.
    auto rank = [](const Button* b) {
        static const std::vector<std::string> agreeing = {"BtnContinue", "BtnOK", "BtnYes", "BtnSubmit"};
        auto it = std::find(agreeing.begin(), agreeing.end(), b->GetEntity().Name());
        return it == agreeing.end() ? agreeing.size() : size_t(it - agreeing.begin());
    };
    // Stable, so buttons of equal rank keep the order in which they were found. The log and the
    // --answer indices both follow this order, so a change here changes which buttons an existing
    // --answer list presses.
    std::stable_sort(out.begin(), out.end(), [&](Button* a, Button* b) { return rank(a) < rank(b); });
    return out;
}

// The dialog the root shows now (its visible view), or null.
player::ui::ModalView* ShownView(player::ui::ModalUI& root) {
    for (auto* view : root.GetEntity().GetComponentsInChildren<player::ui::ModalView>(false))
        if (view->IsVisible() && view->GetEntity().ActiveInHierarchy()) return view;
    return nullptr;
}

Button* FindButton(const Entity* root, const std::string& name) {
    if (!root) return nullptr;
    // Searches with true where the helpers above pass false, so callers test ActiveInHierarchy
    // themselves before they press.
    for (Button* b : root->GetComponentsInChildren<Button>(true))
        if (b->GetEntity().Name() == name) return b;
    return nullptr;
}

} // namespace

std::string AppReader::Stamp() const {
    char text[32];
    std::snprintf(text, sizeof text, "[%.2f s] ", GetWorld().GetTime().UnscaledTime());
    return text;
}

void AppReader::Capture(double delay) {
    if (captureAt) captureAt(GetWorld().GetTime().UnscaledTime() + delay);
}

// The callbacks capture this, so the reader has to live as long as the controller can call them.
void AppReader::Trace(player::ui::GameUIController& controller) {
    controller.trace.onText = [this](const std::string& speaker, const std::string& text) {
        // An empty text does not count as a line: it is not logged and leaves lineShown_ unset,
        // which the menu run waits for.
        if (text.empty()) return;
        lineShown_ = true;
        Log::Info(Stamp() + "line: " + Said(speaker, text));
        Capture(0.9); // the line mostly revealed
    };
    controller.trace.onChoiceOffered = [this](size_t index, const std::string& text, int price) {
        Log::Info(Stamp() + "choice offered " + std::to_string(index) + ": " + text +
                  (price > 0 ? " (premium, " + std::to_string(price) + ")" : std::string()));
        // Asks for one capture per list, not one per choice; the delay gives the other choices
        // time to appear.
        if (index == 0) Capture(0.5);
    };
    controller.trace.onChoiceTaken = [this](size_t index, const std::string& text) {
        Log::Info(Stamp() + "chose " + std::to_string(index) + ": " + text);
    };
}

void AppReader::Update() {
    // Frames take no real time headless: wait briefly for the server so answers arrive on time.
    if (options.headless) platform::HttpClient::Shared().Wait(2);
    const double dt = GetWorld().GetTime().DeltaTime();
    // AnswerDialog sets storyOverAt_ at the game end. The captures requested in this file lie at
    // most 0.9 seconds ahead, so two seconds leave room for the last ones. The flag makes the call
    // happen once.
    if (storyOver_ && !storyOverCalled_ && GetWorld().GetTime().UnscaledTime() >= storyOverAt_ + 2) {
        storyOverCalled_ = true;
        if (onStoryOver) onStoryOver();
    }
    LogScreens();
    if (const player::Engine* engine = player::Engine::Instance();
        engine && engine->GetChapter() && engine->GetChapter()->id != chapter_) {
        // chapter_ is never emptied again; WatchSeasons takes a non-empty value to mean that a
        // chapter has been reached.
        chapter_ = engine->GetChapter()->id;
        Log::Info(Stamp() + "chapter: " + chapter_);
        // A chapter's end or a jump turns auto play off; headless, the next chapter reads on by itself too.
        if (options.headless) player::Engine::SetContentMode(true, false, false);
    }
    // The three roots share nextAnswer_, so when two dialogs are due in the same frame, this order
    // decides which one gets the earlier --answer index.
    WatchDialog(loadingModal.Get(), loading_, dt);
    WatchDialog(menu ? menu->Modal() : nullptr, menuModal_, dt);
    WatchDialog(gameModals.Get(), game_, dt);
    WatchChoices(dt);
    WatchSeasons(dt);
    if (options.headless && options.menuRun) MenuRun(dt);
}

// A season list to answer: the one that cannot be closed at the start of a drama of several seasons, and
// the one the game end's season button opens at an episode's end.
void AppReader::WatchSeasons(double dt) {
    player::ui::MenuUI* m = menu.Get();
    auto* list = m ? m->_seasonSelection.Get() : nullptr;
    // The delay counts only while the list is up with no menu dialog over it. A closable list is
    // answered only after the game end asked for it (seasonAsked_), so the one the menu run opens
    // is left for the menu run to close.
    if (!options.headless || !Active(list) || (list->closable() && !seasonAsked_) ||
        (m->Modal() && m->Modal()->HasModals())) {
        seasonTime_ = 0;
        return;
    }
    seasonTime_ += dt;
    if (seasonTime_ < options.answerDelay) return;
    seasonTime_ = 0;
    // Before any chapter (a new reader with several seasons) the one marked, else the first; after one
    // (an episode's end) the season after the one marked.
    const auto& entries = list->Entries();
    // With the entries s1, s2, s3 and s1 marked, pick is 0 before the first chapter and 1 after
    // it. With s3 marked after a chapter, pick becomes 3, which is past the end, and nothing is
    // clicked.
    size_t pick = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == list->SelectedId()) pick = chapter_.empty() ? i : i + 1;
    if (pick >= entries.size()) return;
    if (auto* item = entries[pick].item.Get()) {
        Log::Info(Stamp() + "season chosen: " + entries[pick].id);
        // Cleared before OnClick, so whatever the click sets off already finds the request
        // settled.
        seasonAsked_ = false;
        item->OnClick();
    }
}

void AppReader::LogScreens() {
    player::ui::MenuUI* m = menu.Get();
    // The entries are independent of one another, so several screens can count as shown in the
    // same frame.
    const std::vector<std::pair<const char*, bool>> screens = {
        {"loading", player::ui::LoadingUI::IsScreenWanted()},
        {"story", isPlaying && isPlaying() && !player::ui::LoadingUI::IsScreenWanted()},
        {"main menu", m && m->_mainMenu && m->_mainMenu->IsVisible() && Active(m->_mainMenu.Get())},
        {"shop", m && Active(m->_shop.Get())},
        {"game settings", m && Active(m->_gameSettings.Get())},
        {"user settings", m && Active(m->_userSettings.Get())},
        {"general settings", m && Active(m->_generalSettings.Get())},
        {"season list", m && Active(m->_seasonSelection.Get())},
        {"slot machine", slotMachine && slotMachine->GetEntity().ActiveSelf()},
    };
    std::vector<std::string> now;
    for (const auto& [name, shown] : screens)
        if (shown) {
            now.emplace_back(name);
            // Only the change from hidden to shown is logged and captured.
            if (std::find(screensShown_.begin(), screensShown_.end(), name) == screensShown_.end()) {
                Log::Info(Stamp() + "screen: " + name);
                Capture(0.5);
            }
        }
    // Replaced, not added to: a screen that closes drops out of the list and is logged again when
    // it reopens.
    screensShown_ = std::move(now);
}

void AppReader::WatchDialog(player::ui::ModalUI* root, Shown& shown, double dt) {
    // The address of the top request serves as the dialog's identity; it is compared but never
    // dereferenced.
    const void* top = root && root->HasModals() ? root->Top().get() : nullptr;
    player::ui::ModalView* view = top ? ShownView(*root) : nullptr;
    if (!view) {
        // Forgetting the handle matters, because a later request could be created at the same
        // address and would then go unlogged and inherit the old timer.
        shown = {};
        return;
    }
    // A dialog that comes back to the top when the one above it closes counts as new: it is logged
    // again and its delay starts over.
    if (top != shown.handle) {
        shown = {top, 0};
        std::string line = "dialog: " + LabelText(view->GetEntity(), "Caption");
        line += " | " + LabelText(view->GetEntity(), "Message");
        for (Button* b : Buttons(view->GetEntity()))
            line += " [" + Caption(*b) + "]";
        Log::Info(Stamp() + line);
        Capture(0.5); // after its fade-in
    }
    shown.time += dt;
    if (!options.headless || shown.time < options.answerDelay) return;
    // The handle stays while the timer restarts, so a dialog still up after the press is answered
    // again after another delay, with the next --answer index, and is not logged as a new dialog.
    shown.time = 0;
    AnswerDialog(*root);
}

void AppReader::AnswerDialog(player::ui::ModalUI& root) {
    player::ui::ModalView* view = ShownView(root);
    if (!view) return;
    // The game end: another season when there is one, else the story is over.
    if (auto* game = dynamic_cast<player::ui::GameModalUI*>(&root); game && Active(game->_gameEnd.Get())) {
        if (seasonAsked_) return; // the season list it opened is up, or on its way
        // The game end is handled before the --answer list is read, so it uses up no index.
        if (Button* season = FindButton(&game->_gameEnd->GetEntity(), "BtnSelectSeason");
            season && season->GetEntity().ActiveInHierarchy()) {
            Log::Info(Stamp() + "answered: " + Caption(*season));
            seasonAsked_ = true;
            season->Press();
            return;
        }
        // WatchDialog comes back here after each delay while the game end stays up. The flag keeps
        // the first time, from which Update counts its two seconds; no button is pressed.
        if (!storyOver_) {
            storyOver_ = true;
            storyOverAt_ = GetWorld().GetTime().UnscaledTime();
            Log::Info(Stamp() + "game end");
        }
        return;
    }
    const std::vector<Button*> buttons = Buttons(view->GetEntity());
    if (buttons.empty()) return;
    // These branches only log; the button itself is picked below in the same way for all dialogs.
    if (loadingModal && view == loadingModal->_list.Get())
        Log::Info("Headless: taking the list's selected option");
    else if (menu && menu->Modal() && view == menu->Modal()->_input.Get())
        Log::Info("Headless: taking the proposed name");
    size_t pick = 0;
    // An index is used up even when it does not fit. With --answer 1,5 and dialogs of two buttons,
    // the first dialog gets button 1, the second a warning and button 0, and later ones button 0.
    if (nextAnswer_ < options.answer.size()) {
        const int wanted = options.answer[nextAnswer_++];
        if (wanted >= 0 && size_t(wanted) < buttons.size())
            pick = size_t(wanted);
        else
            Log::Warning(Stamp() + "--answer " + std::to_string(wanted) + " is not offered (" +
                         std::to_string(buttons.size()) + " buttons): taking the first");
    }
    Log::Info(Stamp() + "answered: " + Caption(*buttons[pick]));
    buttons[pick]->Press();
}

void AppReader::WatchChoices(double dt) {
    auto* questions = gameView ? gameView->_questions.Get() : nullptr;
    if (!questions || questions->Items().empty() || !Active(questions)) {
        choiceTime_ = 0;
        return;
    }
    choiceTime_ += dt;
    // The timer keeps running while Busy() holds the answer back, so a choice whose delay has
    // passed is taken in the first frame after the overlay is gone.
    if (!options.headless || choiceTime_ < options.answerDelay || Busy()) return;
    // A list that is still up after the press is answered again after another delay, with the next
    // --choose index.
    choiceTime_ = 0;
    const auto& items = questions->Items();
    size_t pick = 0;
    if (nextChoice_ < options.choose.size()) {
        const int wanted = options.choose[nextChoice_++];
        if (wanted >= 0 && size_t(wanted) < items.size())
            pick = size_t(wanted);
        else
            Log::Warning(Stamp() + "--choose answer " + std::to_string(wanted) + " is not offered (" +
                         std::to_string(items.size()) + " choices): taking the first");
    }
    if (Button* button = items[pick]->GetComponent<Button>()) button->Press();
}

// A dialog or a menu screen over the story.
bool AppReader::Busy() const {
    // Dialogs of the loading root are not counted here. The result holds back both the choices and
    // the start of the menu run.
    if (menu && menu->Modal() && menu->Modal()->HasModals()) return true;
    if (gameModals && gameModals->HasModals()) return true;
    return menu && menu->IsOverlayOpen();
}

void AppReader::MenuRun(double dt) {
    player::ui::MenuUI* m = menu.Get();
    // menuStep_ is the step to run next: 0 waits for the story, 1 to 8 go through the menu, 9
    // plays the slot machine, 22 closes up, and kMenuDone means finished.
    if (!m || menuStep_ >= kMenuDone) return;
    if (menuStep_ == 0) {
        // Once the story shows its first line and nothing covers it.
        if (!lineShown_ || !isPlaying || !isPlaying() || Busy()) return;
        menuStep_ = 1;
        menuTime_ = -0.5; // the first line stays up two seconds before the menu opens
    }
    menuTime_ += dt;
    if (menuTime_ < kMenuStepSeconds) return;
    // menuTime_ is not reset here, so the step runs in the first frame without a dialog.
    if (m->Modal() && m->Modal()->HasModals()) return; // the dialog watcher answers it first
    menuTime_ = 0;
    Entity* content = m->_mainMenu ? m->_mainMenu->_content.Get() : nullptr;
    // A hidden button is a gap, except the season list's: a drama of one season has none.
    auto press = [&](MainMenuUI::ButtonID id) {
        const std::string name = "Btn" + std::string(MainMenuUI::Name(id));
        Button* b = FindButton(content, name);
        if (!b || !b->GetEntity().ActiveInHierarchy()) {
            const std::string why = "menu run: the menu shows no " + std::string(MainMenuUI::Name(id)) + " button";
            if (id == MainMenuUI::ButtonID::Seasons)
                Log::Warning(Stamp() + why + " (one season)");
            else
                Log::Error(Stamp() + why);
            return false;
        }
        Log::Info(Stamp() + "pressed: " + Caption(*b));
        b->Press();
        return true;
    };
    Jackpot* slot = slotMachine.Get();
    // The increment happens before the case body, so inside a case menuStep_ already holds the
    // following step, and an assignment there overrides it.
    switch (menuStep_++) {
    case 1:
        Log::Info(Stamp() + "menu run: opening the menu");
        m->OnHomeBtn();
        break;
    case 2:
        subScreen_ = press(MainMenuUI::ButtonID::Shop);
        break;
    case 4:
        subScreen_ = press(MainMenuUI::ButtonID::Settings);
        break;
    case 6:
        subScreen_ = press(MainMenuUI::ButtonID::Seasons);
        break;
    case 3:
    case 5:
    case 7:
        // The back key is sent only if the step before really pressed its button; otherwise there
        // is no sub-screen to leave.
        if (subScreen_) m->OnBackKey(); // back to the main menu
        subScreen_ = false;
        break;
    case 8:
        // 22 skips the slot machine: the next pass raises it to 23, which is above the 21 tested
        // in the default case, and goes straight to closing up.
        if (!press(MainMenuUI::ButtonID::Minigame)) menuStep_ = 22;
        break;
    default:
        // Step 9 arrives here as 10, and the decrement puts it back to 9, so it repeats until one
        // of the exits sets 22. If the machine is not active, the run falls through to its end.
        if (menuStep_ <= 21 && slot && slot->GetEntity().ActiveSelf()) {
            --menuStep_; // the machine's own steps, until the spin is over
            // Taps on the machine, each once its animation has run: start the spin, stop the three reels,
            // see the result, back to idle; then leave.
            if (slot->timeline->GetRemainingTime() > 0) break;
            const JackpotPhase before = slot->phase;
            // The machine can be idle before the first tap as well as after the result; slotTaps_
            // tells the two apart.
            if (before == JackpotPhase::Idle && slotTaps_ > 0) {
                Log::Info(Stamp() + "slot machine: spin over, " + std::to_string(slot->points) + " points (" +
                          (slot->icon.empty() ? std::string("no symbol") : slot->icon) + ")");
                slot->OnExit();
                menuStep_ = 22;
                break;
            }
            // Allows 20 taps, well above the handful listed above, so the run ends even if the
            // phase never returns to Idle.
            if (++slotTaps_ > 20) {
                Log::Error(Stamp() + "slot machine: the spin does not end (phase " + std::to_string(int(before)) + ")");
                slot->OnExit();
                menuStep_ = 22;
                break;
            }
            slot->OnInput();
            Capture(0.5);
            Log::Info(Stamp() + "slot machine: tap (phase " + std::to_string(int(before)) + " -> " +
                      std::to_string(int(slot->phase)) + ")");
            break;
        }
        // Reached as 10 when the machine is not active and as 23 after step 22; both pass this
        // test and finish the run.
        if (menuStep_ <= 23) {
            if (m->IsOverlayOpen()) m->OnCloseAllBtn();
            Log::Info(Stamp() + "menu run: done");
            menuStep_ = kMenuDone;
        }
        break;
    }
}

} // namespace narravel::app
