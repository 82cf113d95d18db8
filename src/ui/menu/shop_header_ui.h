#pragma once
// ShopHeaderUI: the ruby and ticket counters above the shop, with the countdown to the next ticket refill.
// VideoAdsBtnUI: the rewarded-video button; it waits (its "off" look) while its countdown runs and shows
// its "on" look once a video can be watched.
#include <cstdint>
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "ui/ingame/countdown_label_ui.h"

namespace narravel::player::ui {

class ShopHeaderUI : public platform::Behaviour {
public:
    ShopHeaderUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _ruby;
    platform::Ref<platform::Label> _ticket;
    platform::Ref<platform::Entity> _rubyRect;
    platform::Ref<platform::Entity> _ticketRect;
    platform::Ref<CountdownLabelUI> _counter;

    void SetRubies(int rubies);
    void SetTickets(int tickets);
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetRubiesVisible(bool visible);
    void SetTicketsVisible(bool visible);
    // Seconds to the next refill; 0 or less when it is due (0 without a countdown).
    int64_t RefillSecondsLeft() const;
};

class VideoAdsBtnUI : public platform::Behaviour {
public:
    VideoAdsBtnUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Entity> _on;
    platform::Ref<platform::Entity> _off;
    platform::Ref<CountdownLabelUI> _counter;
    std::function<void()> onPressed;

    // Seconds until the next video; the countdown's end switches to the "on" look.
    void SetTimer(int seconds);
    void SetShown(bool shown);
    bool IsShown() const;
    // Calls onPressed only when no countdown runs.
    void OnPressed();

protected:
    // A countdown that ran out while the button was hidden switches the looks when it shows again.
    void OnEnable() override;
};

} // namespace narravel::player::ui
