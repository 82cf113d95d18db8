#pragma once
// ContentUI: what the content module (content_module.h) needs of the in-game user interface: the text
// box, the choice list and the in-game popups. The UI installs itself with Content::SetUI; the content
// module then calls these operations from timeline events, taps and frame updates on the main thread.
//
// Texts arrive as UTF-8 after variable substitution; the UI reveals and wraps them itself (with
// RichTextRevealer and TextLayoutUtil). Callbacks may be invoked at most once each, on the main thread;
// after CloseModals the callbacks of the closed popups must not be invoked at all.
#include <functional>
#include <memory>
#include <string>

namespace narravel::platform {
class Texture;
}

namespace narravel::player {

class ContentUI {
public:
    using Callback = std::function<void()>;

    virtual ~ContentUI(); // checks that it is not installed any more

    // Shows or hides the text box; hiding first completes a running reveal.
    virtual void SetTextBoxVisible(bool visible) = 0;
    // Shows the speaker (no name box for an empty one) and starts showing the line; "" clears the label.
    virtual void SetText(const std::string& speaker, const std::string& text) = 0;
    // Opacity of the text and speaker backgrounds, clamped to 0..1 by the UI.
    virtual void SetTextBoxAlpha(float alpha) = 0;
    // Ends a running reveal: the whole line becomes visible.
    virtual void CompleteText() = 0;
    // True when no reveal is running.
    virtual bool IsTextComplete() = 0;
    // Shows the auto-on control when true, the auto-off control when false.
    virtual void ShowAutoMode(bool autoMode) = 0;
    // Shows or hides the "tap to continue" icon.
    virtual void ShowReadyIcon(bool ready) = 0;
    // Removes every choice button and hides the choice list.
    virtual void ClearQuestions() = 0;
    // Adds one choice button (and shows the list); onChoice runs when the reader picks it.
    virtual void AddQuestion(const std::string& text, const std::string& purchaseID, Callback onChoice) = 0;
    // Closes every open in-game popup without invoking its callbacks.
    virtual void CloseModals() = 0;
    virtual void ShowMessage(const std::string& title, const std::string& text, Callback onOk) = 0;
    virtual void ShowYesNo(const std::string& title, const std::string& text, Callback onYes, Callback onNo) = 0;
    // An image popup: onClick when the image is pressed, onClose when it is dismissed. A UI that cannot show
    // the image invokes onClose at once.
    virtual void ShowBanner(std::shared_ptr<platform::Texture> image, Callback onClick, Callback onClose) = 0;
};

} // namespace narravel::player
