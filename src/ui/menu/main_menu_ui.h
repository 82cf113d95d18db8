#pragma once
// MainMenuUI: the main-menu panel, a set of buttons named "Btn" + the ButtonID's name among the direct
// children of `_content`; a button may carry a direct child "Badge" (a notification mark). Which buttons
// are shown, with what action and badge, is the caller's (SetButton); a button never bound stays as built.
#include <functional>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"

namespace narravel::player::ui {

class MainMenuUI : public platform::Behaviour {
public:
    enum class ButtonID : int {
        Restart = 0,
        Seasons = 1,
        Shop = 2,
        Profile = 3,
        Settings = 4,
        Minigame = 5,
        MoreStories = 6,
        Facebook = 7,
        Twitter = 8,
        Instagram = 9,
        VKGroup = 10,
    };
    static std::string_view Name(ButtonID id);

    MainMenuUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    platform::Ref<platform::Entity> _content;

    // No callback: the button is hidden (its badge untouched). Otherwise it is shown, its code-added click
    // listeners are replaced by the callback and its badge follows the flag. A missing button is logged.
    void SetButton(ButtonID id, std::function<void()> onClick, bool badge = false);
    void SetVisible(bool visible);
    bool IsVisible() const;

protected:
    // Captions that are keys (they hold "_") are translated; plain captions stay as designed.
    void Awake() override;
};

} // namespace narravel::player::ui
