#pragma once
// AppReader: what the app shows, logged one line each (lines, choice lists, dialogs with their title,
// message and button captions, the screens the app opens), and, headless, a reader who reads on, chooses,
// answers the dialogs and (with `menuRun`) visits the menu once.
//
// Log lines: "line: [speaker: ]text", "choice offered I: text", "chose I: text", "dialog: title | message
// [Caption] [Caption]", "screen: name", "chapter: id", "answered: Caption", "slot machine: ...", "game end".
// A caption or text that is still a key of the text table (like MODAL_OK) is logged as it is shown.
//
// Headless answers come after `answerDelay` seconds on screen: a choice list takes the next index of
// `choose` (the first button once the list is used up or when the index is not offered); a dialog presses
// the next index of `answer` among its buttons as logged (the agreeing one first: OK, Yes, continue), the
// first when none is left. At an episode's end with another season the reader opens the season list and
// takes the next season; at the game end (no season left) the run ends.
//
// The menu run, once the story shows its first line: the menu, the shop, the settings, the season list,
// then the slot machine with one spin played out to its result; each closed again before the next.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace narravel::platform {
class Button;
class Entity;
} // namespace narravel::platform

namespace narravel::player::ui {
class GameModalUI;
class GameUIController;
class GameUIView;
class LoadingModalUI;
class MenuUI;
class ModalUI;
} // namespace narravel::player::ui

namespace narravel::app {

class Jackpot;

struct AppReaderOptions {
    bool headless = false;
    bool menuRun = false;
    std::vector<int> choose;
    std::vector<int> answer;
    double answerDelay = 1.0;
};

class AppReader : public platform::Behaviour {
public:
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    AppReaderOptions options;
    platform::Ref<player::ui::LoadingModalUI> loadingModal;
    platform::Ref<player::ui::MenuUI> menu;
    platform::Ref<player::ui::GameModalUI> gameModals;
    platform::Ref<player::ui::GameUIView> gameView;
    platform::Ref<Jackpot> slotMachine;
    std::function<bool()> isPlaying;   // the saved chapter is on screen
    std::function<void()> onStoryOver; // headless: the game end was reached (two seconds later)
    // Asks for a frame capture at a frame-clock time (the host's); set, every line, choice list, dialog
    // and screen shown is captured once it has appeared.
    std::function<void(double time)> captureAt;

    // Logs the lines and choices the in-game UI shows (the story flow's controller, once made).
    void Trace(player::ui::GameUIController& controller);

    // State (tests).
    bool MenuRunDone() const { return menuStep_ >= kMenuDone; }

protected:
    void Update() override;

private:
    struct Shown {
        const void* handle = nullptr; // the top request of the root
        double time = 0;              // seconds on screen
    };
    static constexpr int kMenuDone = 100;
    void LogScreens();
    void WatchDialog(player::ui::ModalUI* root, Shown& shown, double dt);
    void AnswerDialog(player::ui::ModalUI& root);
    void WatchChoices(double dt);
    void WatchSeasons(double dt);
    void MenuRun(double dt);
    bool Busy() const;
    std::string Stamp() const;
    void Capture(double delay);

    Shown loading_, menuModal_, game_;
    double choiceTime_ = 0;
    double seasonTime_ = 0;
    bool seasonAsked_ = false; // the game end's season button was pressed: the list it opens is answered
    size_t nextChoice_ = 0;
    size_t nextAnswer_ = 0;
    std::vector<std::string> screensShown_;
    std::string chapter_;
    bool lineShown_ = false;
    bool storyOver_ = false;
    double storyOverAt_ = 0;
    bool storyOverCalled_ = false;
    int menuStep_ = 0;
    bool subScreen_ = false;
    int slotTaps_ = 0;
    double menuTime_ = 0;
};

} // namespace narravel::app
