/*
 * Plays the reader's part for the Content module in a headless run: it turns what the module shows
 * into notes in the frame log and presses buttons from prepared answer lists. The UI and flow
 * objects only record calls and keep the button callbacks; Answer, run as a frame hook, later
 * picks a callback and calls it, at most one per frame. Both sides meet in one shared
 * ContentTrace, installed by AttachContentTrace. The option parsers turn comma-separated indices
 * into the lists that Answer uses up in order.
 */
#include "play_content.h"

#include <charconv>
#include <memory>

#include "engine/engine.h"
#include "modules/content_module.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "play_command.h"

namespace narravel::tools {
namespace {

using player::Content;
using player::Engine;

// A list this long is a mistake, not a story.
constexpr size_t kMaxChoices = 100'000;
// Only the parser's upper bound; whether an index fits the buttons really on offer is checked in
// Answer.
constexpr int kMaxIndex = 999;

// What the reader would see, noted in the frame log; buttons are pressed by the frame hook.
class TraceUI final : public player::ContentUI {
public:
    explicit TraceUI(PlaySession& session) : session_(session) {}

    void SetTextBoxVisible(bool) override {}
    void SetText(const std::string& speaker, const std::string& text) override {
        // An empty text is not noted, so a line being blanked leaves no entry in the log.
        if (text.empty()) return;
        session_.Note("  text " + (speaker.empty() ? std::string() : Quoted(speaker) + ": ") + Quoted(text));
    }
    void SetTextBoxAlpha(float) override {}
    void CompleteText() override {}
    // Text has no typing animation here, so a line counts as complete as soon as it is set.
    bool IsTextComplete() override { return true; }
    void ShowAutoMode(bool) override {}
    void ShowReadyIcon(bool) override {}
    void ClearQuestions() override { questions.clear(); }
    void AddQuestion(const std::string& text, const std::string& purchaseID, Callback onChoice) override {
        // The number is the size before the push, so it equals the button's position in questions,
        // which is the index --choose selects by.
        session_.Note("  choice " + std::to_string(questions.size()) + " offered " + Quoted(text) + " key " +
                      Quoted(purchaseID));
        questions.push_back({text, std::move(onChoice)});
    }
    void CloseModals() override { popups.clear(); }
    void ShowMessage(const std::string& title, const std::string& text, Callback onOk) override {
        Open("popup " + Quoted(title) + " " + Quoted(text), {{"OK", std::move(onOk)}});
    }
    void ShowYesNo(const std::string& title, const std::string& text, Callback onYes, Callback onNo) override {
        Open("yes/no popup " + Quoted(title) + " " + Quoted(text),
             {{"Yes", std::move(onYes)}, {"No", std::move(onNo)}});
    }
    void ShowBanner(std::shared_ptr<platform::Texture>, Callback onClick, Callback onClose) override {
        // Close goes first, against the parameter order, so that button 0, the default answer,
        // dismisses the banner instead of following it.
        Open("banner", {{"Close", std::move(onClose)}, {"Open", std::move(onClick)}});
    }

    // A dialog's buttons, the agreeing one first (as --answer numbers them).
    struct Popup {
        std::vector<std::pair<std::string, Callback>> buttons;
    };
    struct Question {
        std::string text;
        Callback onChoice;
    };
    std::vector<Question> questions;
    std::vector<Popup> popups;

private:
    // Shared by the three dialog kinds: notes the caption with numbered buttons, such as [0] "Yes"
    // [1] "No", and stores the callbacks for Answer. Nothing is pressed here, so the caller
    // returns before its callback can run.
    void Open(std::string line, std::vector<std::pair<std::string, Callback>> buttons) {
        for (size_t i = 0; i < buttons.size(); ++i)
            line += " [" + std::to_string(i) + "] " + Quoted(buttons[i].first);
        session_.Note("  " + line);
        popups.push_back({std::move(buttons)});
    }

    PlaySession& session_;
};

class TraceFlow final : public player::ContentFlowHandler {
public:
    explicit TraceFlow(PlaySession& session) : session_(session) {}

    void OnInput(const std::string&) override {}
    bool OnChoice(const std::string&, const std::string&, const std::string&) override { return true; }
    void OnChapterEnd(const std::string& commandId) override { session_.Note("  chapter end " + Quoted(commandId)); }
    void OnJumpToChapter(const std::string& commandId, const std::string& nextChapterId) override {
        session_.Note("  jump to chapter " + Quoted(nextChapterId) + " at " + Quoted(commandId));
    }
    void OnEpisodeEnd(const std::string& commandId) override { session_.Note("  episode end " + Quoted(commandId)); }
    void OnPauseChanged(bool) override {}
    void StartAIChat(const std::string& commandId, const std::string& profile, ChatType, int affection,
                     std::function<void()> onDone) override {
        session_.Note("  AI chat " + Quoted(commandId) + " with " + Quoted(profile) + " at affection " +
                      std::to_string(affection) + " (ends at once)");
        // The chat is finished inside the call itself, so onDone runs before StartAIChat returns.
        if (onDone) onDone();
    }

private:
    PlaySession& session_;
};

// The state of one run. In choices, no value and an empty list differ: without a value the first
// button is always taken, while an empty list makes the story wait at its first choice.
struct ContentTrace {
    ContentTrace(PlaySession& session, std::optional<std::vector<int>> list, std::vector<int> dialogAnswers)
        : ui(session), flow(session), choices(std::move(list)), answers(std::move(dialogAnswers)) {}
    ~ContentTrace() {
        // Content keeps raw pointers to ui and flow, so they are withdrawn before the members die,
        // but only if they are still the installed ones; a replacement set meanwhile stays.
        if (Content::GetUI() == &ui) Content::SetUI(nullptr);
        if (Content::GetFlowHandler() == &flow) Content::SetFlowHandler(nullptr);
    }
    TraceUI ui;
    TraceFlow flow;
    std::optional<std::vector<int>> choices; // none: the first button of every list
    size_t next = 0;
    std::vector<int> answers; // --answer: the button of each dialog; none: the first
    size_t nextAnswer = 0;
    bool waiting = false; // told once that the story waits at the current list
};

// Presses at most one button per call. An open dialog comes before any choice list, and the newest
// dialog before older ones.
void Answer(ContentTrace& trace, PlaySession& session) {
    if (!trace.ui.popups.empty()) {
        // The dialog is taken off the stack before its button is pressed, because the callback may
        // open another dialog and change popups.
        auto popup = std::move(trace.ui.popups.back());
        trace.ui.popups.pop_back();
        size_t pick = 0;
        if (trace.nextAnswer < trace.answers.size()) {
            // The answer is used up even when it does not fit: with --answer 5,1 and two yes/no
            // dialogs, the first falls back to button 0 and the second takes button 1.
            const int wanted = trace.answers[trace.nextAnswer++];
            if (wanted >= 0 && static_cast<size_t>(wanted) < popup.buttons.size())
                pick = static_cast<size_t>(wanted);
            else
                session.Note("  --answer " + std::to_string(wanted) + " is not offered (" +
                             std::to_string(popup.buttons.size()) + " buttons): taking the first");
        }
        if (pick >= popup.buttons.size()) return;
        session.Note("  answered " + std::to_string(pick) + " " + Quoted(popup.buttons[pick].first));
        if (auto press = std::move(popup.buttons[pick].second)) press();
        return;
    }
    auto& questions = trace.ui.questions;
    if (questions.empty()) {
        trace.waiting = false;
        return;
    }
    // Keeps the waiting note from being repeated every frame; the flag is dropped once a call
    // finds the list empty.
    if (trace.waiting) return;
    if (trace.choices && trace.next >= trace.choices->size()) {
        session.Note("  no answer left in --choose: the story waits");
        trace.waiting = true;
        return;
    }
    const int index = trace.choices ? (*trace.choices)[trace.next] : 0;
    // Unlike a dialog answer, a choice that does not fit is not consumed: next stays put, so the
    // same index is tried again on the list that follows.
    if (index < 0 || static_cast<size_t>(index) >= questions.size()) {
        session.Note("  --choose answer " + std::to_string(index) + " is not offered (" +
                     std::to_string(questions.size()) + " choices): the story waits");
        trace.waiting = true;
        return;
    }
    ++trace.next;
    // A copy, not a reference: the callback may lead to ClearQuestions, which would destroy the
    // stored question while its function is still running.
    const auto picked = questions[static_cast<size_t>(index)];
    session.Note("  chose " + std::to_string(index) + " " + Quoted(picked.text));
    if (picked.onChoice) picked.onChoice();
}

} // namespace

namespace {

// Appends the indices to choices and stops at the first bad item, leaving those already read in
// place. For "1,0" the first pass reads 1 and moves at to 2, the second reads 0 and moves it past
// the end. An empty value succeeds and adds nothing.
bool ParseIndexList(const std::string& option, const std::string& value, std::vector<int>& choices,
                    std::string& error) {
    size_t at = 0;
    while (at < value.size()) {
        const size_t comma = value.find(',', at);
        const size_t end = comma == std::string::npos ? value.size() : comma;
        int index = -1;
        const auto [stop, ec] = std::from_chars(value.data() + at, value.data() + end, index);
        // The stop test rejects trailing characters, as in "1x"; an empty item, as in "1,,0",
        // fails in from_chars itself.
        if (ec != std::errc() || stop != value.data() + end || index < 0 || index > kMaxIndex ||
            choices.size() >= kMaxChoices) {
            error = option + " wants button indices from 0 to " + std::to_string(kMaxIndex) +
                    " separated by commas (as in 1,0), not '" + value + "'";
            return false;
        }
        choices.push_back(index);
        at = end + 1;
        // After a final comma the loop would simply end, so "1," has to be caught here.
        if (comma != std::string::npos && at == value.size()) {
            error = option + " ends with a comma: '" + value + "'";
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseChooseOption(PlayOptions& options, const std::string& value, std::string& error) {
    // Parsed into a local list, so a bad value leaves options.choose as it was and a repeated
    // option replaces the earlier list.
    std::vector<int> choices;
    if (!ParseIndexList("--choose", value, choices, error)) return false;
    options.choose = std::move(choices);
    return true;
}

bool ParseAnswerOption(PlayOptions& options, const std::string& value, std::string& error) {
    return ParseIndexList("--answer", value, options.answer, error);
}

void AttachContentTrace(PlaySession& session, std::optional<std::vector<int>> choices, std::vector<int> answers) {
    // Shared ownership because std::function needs a copyable capture; copies of the hook then
    // refer to one trace, whose ui and flow keep the addresses given to Content.
    auto trace = std::make_shared<ContentTrace>(session, std::move(choices), std::move(answers));
    Content::SetUI(&trace->ui);
    Content::SetFlowHandler(&trace->flow);
    session.GetWorld().CreateEntity("Content")->AddComponent<Content>();
    // Lines advance by themselves; taps never come.
    Engine::SetContentMode(true, false, false);
    // The hook owns the trace: it lives as long as the session, past the world and its Content.
    session.AddFrameHook([trace, &session](int64_t) { Answer(*trace, session); });
}

} // namespace narravel::tools
