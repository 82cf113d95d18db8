#pragma once
// CountdownLabelUI: a label counting down to an end time as "HH:MM:SS" (the hour within the day), updated
// every half second of game time; when the time is up it hides the label and calls onFinished once. The
// end is kept as an absolute UTC second, so the countdown stays right while the object is inactive or the
// app is in the background; enabling the object restarts the display from it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/label.h"

namespace narravel::player::ui {

class CountdownLabelUI : public platform::Behaviour {
public:
    CountdownLabelUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_text); }

    platform::Ref<platform::Label> _text;
    std::function<void()> onFinished;

    // Counts `seconds` from now.
    void SetTimer(int seconds);
    // Seconds until the end; 0 or less when the time is up.
    int64_t Timer() const;
    void UpdateTimer();

    // "HH:MM:SS" of a span of seconds, the hours taken within the day.
    static std::string Format(int64_t seconds);
    // Whole UTC seconds since 0001-01-01; replaceable for tests (null: the system clock).
    static std::function<int64_t()> clock;
    static int64_t Now();

protected:
    void OnEnable() override { UpdateTimer(); }

private:
    platform::Routine Countdown();
    int64_t endTime_ = 0;
    int timeLeft_ = 0;
};

} // namespace narravel::player::ui
