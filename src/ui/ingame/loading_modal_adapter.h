#pragma once
// LoadingModalAdapter: the loading UI's modal port over the real loading modal root, so start-up messages,
// announcements and the language list show on the loading screen. An empty picture address shows the
// announcement as a message; a closed list answers "" (the start-up asks again). A root destroyed
// meanwhile shows nothing (logged).
#include "platform/core/object.h"
#include "ui/ingame/loading_ui.h"
#include "ui/modals/modal_roots.h"

namespace narravel::player::ui {

class LoadingModalAdapter final : public LoadingModalPort {
public:
    explicit LoadingModalAdapter(LoadingModalUI* root) : root_(root) {}

    void ShowMessage(const std::string& title, const std::string& text, std::function<void()> onClose) override;
    void ShowAnnouncement(const std::string& title, const std::string& text, const std::string& imageUrl,
                          std::function<void()> onClose) override;
    void ShowList(const std::string& title, const std::vector<std::string>& options,
                  std::function<void(const std::string&)> onChoose) override;

private:
    LoadingModalUI* Live(const char* what) const;
    platform::Ref<LoadingModalUI> root_;
};

} // namespace narravel::player::ui
