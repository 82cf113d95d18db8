/*
 * Forwards each modal request to the loading modal root, which is held by reference and looked up
 * again through Live on every call. When the root is gone, Live logs what was to be shown and the
 * request ends there, its callback dropped without being run.
 */
#include "ui/ingame/loading_modal_adapter.h"

#include "platform/core/log.h"

namespace narravel::player::ui {

LoadingModalUI* LoadingModalAdapter::Live(const char* what) const {
    LoadingModalUI* root = root_.Get();
    if (!root) platform::Log::Error(std::string("LoadingModalAdapter: no loading modal root for ") + what);
    return root;
}

void LoadingModalAdapter::ShowMessage(const std::string& title, const std::string& text,
                                      std::function<void()> onClose) {
    if (LoadingModalUI* root = Live("a message")) root->ShowMessage(title, text, std::move(onClose));
}

void LoadingModalAdapter::ShowAnnouncement(const std::string& title, const std::string& text,
                                           const std::string& imageUrl, std::function<void()> onClose) {
    LoadingModalUI* root = Live("an announcement");
    if (!root) return;
    root->ShowAnnouncement(title, text, imageUrl.empty() ? OptionalText() : OptionalText(imageUrl), std::move(onClose));
}

void LoadingModalAdapter::ShowList(const std::string& title, const std::vector<std::string>& options,
                                   std::function<void(const std::string&)> onChoose) {
    LoadingModalUI* root = Live("a list");
    if (!root) return;
    // The check sits inside the wrapper because calling an empty std::function throws; a caller
    // may therefore pass no callback and still have the list shown.
    root->ShowList(title, options, [onChoose = std::move(onChoose)](OptionalText choice) {
        if (onChoose) onChoose(choice.value_or(""));
    });
}

} // namespace narravel::player::ui
