/*
 * Turns each state-changing UI or story-flow call into one line of text, such as
 * "SetText(Ann|Hello)", appended to a log, and keeps the latest values and callbacks in plain
 * fields. The UI recorder holds choices in a list and popups in a stack, from which a test later
 * fires the stored callbacks. The flow recorder lets a test hook into a choice and decide its
 * answer. Both share the same helpers for counting and joining their logs.
 */
#include "support/recording_content_ui.h"

namespace narravel::test {
namespace {

// A name ending in "(" matches by prefix, anything else must equal the whole entry: "SetText("
// counts "SetText(Ann|Hello)" but not "SetTextBoxVisible(1)", while a bare "SetText" counts
// nothing. The empty check must precede back(), which is undefined on an empty view.
size_t CountIn(const std::vector<std::string>& calls, std::string_view call) {
    size_t n = 0;
    for (const auto& c : calls)
        if (c == call || (!call.empty() && call.back() == '(' && c.starts_with(call))) ++n;
    return n;
}

std::string Join(const std::vector<std::string>& calls) {
    std::string out;
    for (const auto& c : calls) {
        if (!out.empty()) out += ", ";
        out += c;
    }
    return out;
}

} // namespace

void RecordingContentUI::SetTextBoxVisible(bool visible) {
    calls.push_back(std::string("SetTextBoxVisible(") + (visible ? "1" : "0") + ")");
    textBoxVisible = visible;
    // Hiding ends a running reveal, so a wait on IsTextComplete cannot hang on a hidden box;
    // speaker and text keep their last values.
    if (!visible) textComplete = true;
}

void RecordingContentUI::SetText(const std::string& speakerName, const std::string& line) {
    calls.push_back("SetText(" + speakerName + "|" + line + ")");
    speaker = speakerName;
    text = line;
    // An empty line has nothing to reveal, so it is complete at once even while typing is true.
    textComplete = !typing || line.empty();
}

void RecordingContentUI::SetTextBoxAlpha(float value) {
    // to_string writes six decimals, so 0.5 is logged as "SetTextBoxAlpha(0.500000)".
    calls.push_back("SetTextBoxAlpha(" + std::to_string(value) + ")");
    alpha = value;
}

void RecordingContentUI::CompleteText() {
    calls.push_back("CompleteText()");
    textComplete = true;
}

// Leaves no log entry, so code that polls every frame does not flood the log.
bool RecordingContentUI::IsTextComplete() { return textComplete; }

void RecordingContentUI::ShowAutoMode(bool autoMode) {
    calls.push_back(std::string("ShowAutoMode(") + (autoMode ? "1" : "0") + ")");
    autoShown = autoMode;
}

void RecordingContentUI::ShowReadyIcon(bool ready) {
    calls.push_back(std::string("ShowReadyIcon(") + (ready ? "1" : "0") + ")");
    readyIcon = ready;
}

void RecordingContentUI::ClearQuestions() {
    calls.push_back("ClearQuestions()");
    questions.clear();
}

void RecordingContentUI::AddQuestion(const std::string& line, const std::string& purchaseID, Callback onChoice) {
    calls.push_back("AddQuestion(" + line + "|" + purchaseID + ")");
    questions.push_back({line, purchaseID, std::move(onChoice)});
}

void RecordingContentUI::CloseModals() {
    calls.push_back("CloseModals()");
    // Drops the popups without running any of their callbacks.
    popups.clear();
}

void RecordingContentUI::ShowMessage(const std::string& title, const std::string& line, Callback onOk) {
    calls.push_back("ShowMessage(" + title + "|" + line + ")");
    // A message has no second callback, so PressSecond closes it and runs nothing.
    popups.push_back({"message", title, line, nullptr, std::move(onOk), nullptr});
}

void RecordingContentUI::ShowYesNo(const std::string& title, const std::string& line, Callback onYes, Callback onNo) {
    calls.push_back("ShowYesNo(" + title + "|" + line + ")");
    popups.push_back({"yesno", title, line, nullptr, std::move(onYes), std::move(onNo)});
}

void RecordingContentUI::ShowBanner(std::shared_ptr<platform::Texture> image, Callback onClick, Callback onClose) {
    calls.push_back("ShowBanner()");
    popups.push_back({"banner", "", "", std::move(image), std::move(onClick), std::move(onClose)});
}

void RecordingContentUI::Pick(size_t index) {
    // An index past the end is ignored, and a pick leaves no log entry.
    if (index >= questions.size()) return;
    // Copied: picking may clear the list.
    Callback onChoice = questions[index].onChoice;
    if (onChoice) onChoice();
}

void RecordingContentUI::Press(bool first) {
    if (popups.empty()) return;
    // Copied and popped before the callback runs: a popup opened inside the callback then stays on
    // the stack, and the callback outlives a CloseModals call made from it.
    Popup popup = popups.back();
    popups.pop_back();
    const Callback& callback = first ? popup.first : popup.second;
    if (callback) callback();
}

void RecordingContentUI::PressFirst() { Press(true); }
void RecordingContentUI::PressSecond() { Press(false); }

size_t RecordingContentUI::Count(std::string_view call) const { return CountIn(calls, call); }
std::string RecordingContentUI::Calls() const { return Join(calls); }

void RecordingFlowHandler::OnInput(const std::string& nextCommandId) {
    calls.push_back("OnInput(" + nextCommandId + ")");
}

bool RecordingFlowHandler::OnChoice(const std::string& commandId, const std::string& nextCommandId,
                                    const std::string& purchaseId) {
    calls.push_back("OnChoice(" + commandId + "|" + nextCommandId + "|" + purchaseId + ")");
    // Runs after logging but before choiceResult is read, so the hook can still set the answer for
    // this very choice.
    if (onChoice) onChoice();
    return choiceResult;
}

void RecordingFlowHandler::OnChapterEnd(const std::string& commandId) {
    calls.push_back("OnChapterEnd(" + commandId + ")");
}

void RecordingFlowHandler::OnJumpToChapter(const std::string& commandId, const std::string& nextChapterId) {
    calls.push_back("OnJumpToChapter(" + commandId + "|" + nextChapterId + ")");
}

void RecordingFlowHandler::OnEpisodeEnd(const std::string& commandId) {
    calls.push_back("OnEpisodeEnd(" + commandId + ")");
}

void RecordingFlowHandler::OnPauseChanged(bool paused) {
    calls.push_back(std::string("OnPauseChanged(") + (paused ? "1" : "0") + ")");
}

void RecordingFlowHandler::StartAIChat(const std::string& commandId, const std::string& profile, ChatType type,
                                       int affection, std::function<void()> onDone) {
    // The chat type is logged as its enum number, since the enum has no text form here.
    calls.push_back("StartAIChat(" + commandId + "|" + profile + "|" + std::to_string(static_cast<int>(type)) + "|" +
                    std::to_string(affection) + ")");
    // Held, not run: the chat lasts until the test calls chatDone, and a second chat replaces the
    // first one's callback.
    chatDone = std::move(onDone);
}

size_t RecordingFlowHandler::Count(std::string_view call) const { return CountIn(calls, call); }
std::string RecordingFlowHandler::Calls() const { return Join(calls); }

} // namespace narravel::test
