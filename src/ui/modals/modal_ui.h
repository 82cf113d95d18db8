#pragma once
// The modal stack. A root (`ModalUI`, a behaviour on the root's panel) keeps a stack of open requests;
// only the top one is shown, the ones below wait hidden and come back in order as the ones above close.
// The panel (the root's entity, with the dimming backdrop and the dialog views under it) is active exactly
// while at least one request is open.
//
// - A request is a `ModalEntry`: it writes its data and callback into its dialog view on `Show` (every
//   time, so a view shared by several open entries shows each one's own data), hides it on `Hide`, and
//   runs its back-key action on `Cancel`. Every dialog's entry is a `DialogEntry` (dialog_entry.h).
// - `Push` returns a `ModalHandle`, the token that `CloseModal` takes (compared by identity). A closed or
//   unknown handle is ignored, so closing twice is harmless.
// - Callbacks of the Show operations are "close-then-call": the wrapper closes the modal's own handle,
//   then answers the caller, then forgets the callback, so it runs at most once and the modal below is
//   already back when it runs. `CloseAll` answers nobody.
// - Hiding the previously shown handle never stops the new top from showing: its exceptions are dropped.
//   Showing the top, hiding in CloseModal / CloseAll and callbacks run by Cancel let exceptions through.
// Main thread only; re-entrant calls from callbacks are allowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "ui/modals/modal_fade.h"

namespace narravel::player::ui {

class ModalMessage;

class ModalUI : public platform::Behaviour {
public:
    class ModalEntry {
    public:
        virtual ~ModalEntry() = default;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        // The back-key action (may answer the callback, which normally closes the modal).
        virtual void Cancel() = 0;
    };

    class ModalHandle {
    public:
        explicit ModalHandle(std::shared_ptr<ModalEntry> entry) : entry_(std::move(entry)) {}
        // Stores the flag, then shows or hides the entry (on every call, also without a change).
        void SetVisible(bool visible);
        void Cancel() { entry_->Cancel(); }
        bool IsVisible() const { return visible_; }

    private:
        std::shared_ptr<ModalEntry> entry_;
        bool visible_ = false;
    };
    using Handle = std::shared_ptr<ModalHandle>;

    ModalUI() = default;
    ModalUI(const ModalUI& other);
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    // The message dialog of this root.
    platform::Ref<ModalMessage> _messageView;
    // Fade of the panel (its canvas group) when it opens and closes; 0 switches it at once.
    float _fadeSeconds = kModalFadeSeconds;

    Handle Push(std::shared_ptr<ModalEntry> entry);
    void CloseModal(const Handle& modal);
    void CloseAll();
    bool TryCloseTopmost();
    void CloseTopmost() { (void)TryCloseTopmost(); }
    bool HasModals() const { return !stack_.empty(); }
    void UpdateVisible();
    virtual void ShowMessage(const std::string& title, const std::string& text, std::function<void()> onOK);
    // Activates or deactivates the panel (a fade when the panel is on screen).
    void SetVisible(bool visible);
    // Whether the panel is meant to be active (true from SetVisible(true) until SetVisible(false), also
    // while it fades out).
    bool IsPanelVisible() const { return fade_.IsShown(); }
    void RebuildLayout();

    // Inspection (tests, tools).
    size_t Count() const { return stack_.size(); }
    const Handle& Top() const;
    size_t RebuildCount() const { return rebuilds_; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<Handle> stack_;
    ModalFade fade_;
    size_t rebuilds_ = 0;
};

using ModalEntry = ModalUI::ModalEntry;
using ModalHandle = ModalUI::ModalHandle;

// Where a wrapper finds the handle of its own modal: filled right after the push. It holds the handle
// weakly, so an entry that keeps its wrapper does not keep itself alive once it left the stack.
using HandleSlot = std::shared_ptr<std::weak_ptr<ModalHandle>>;

// The close-then-call wrapper of one modal: closes the slot's handle on `root`, then calls `answer` with
// the result, once; later calls only close again (which then does nothing).
template <class Result>
std::function<void(Result)> CloseThenCall(platform::Ref<ModalUI> root, HandleSlot slot,
                                          std::function<void(Result)> answer) {
    auto pending = std::make_shared<std::function<void(Result)>>(std::move(answer));
    return [root, slot, pending](Result result) {
        if (ModalUI* r = root.Get())
            if (auto handle = slot->lock()) r->CloseModal(handle);
        auto call = std::move(*pending);
        *pending = nullptr;
        if (call) call(std::move(result));
    };
}

} // namespace narravel::player::ui
