/*
 * Counts down to a stored absolute end time by recomputing the remainder from the clock at each
 * step, so delays between steps do not add up. Setting the timer or enabling the object restarts a
 * single display routine.
 */
#include "ui/ingame/countdown_label_ui.h"

#include <cstdio>
#include <limits>

#include "platform/core/entity.h"
#include "platform/core/statics.h"
#include "platform/core/wall_clock.h"

namespace narravel::player::ui {

std::function<int64_t()> CountdownLabelUI::clock;

namespace {
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochSeconds = 62135596800;
// Registers a reset that drops a replaced clock, which brings Now back to the system time.
const bool kJoined = platform::Statics::Join("ui.countdown", [] { CountdownLabelUI::clock = nullptr; });
} // namespace

int64_t CountdownLabelUI::Now() {
    if (clock) return clock();
    return platform::WallClock::UnixSeconds() + kUnixEpochSeconds;
}

std::string CountdownLabelUI::Format(int64_t seconds) {
    // A remaining time below zero is shown as the end; the countdown ends at its next step.
    if (seconds < 0) seconds = 0;
    char text[16];
    // Whole days are dropped: 90061 seconds, a day plus 1:01:01, gives "01:01:01".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

void CountdownLabelUI::SetTimer(int seconds) {
    endTime_ = Now() + seconds;
    UpdateTimer();
}

int64_t CountdownLabelUI::Timer() const { return endTime_ - Now(); }

void CountdownLabelUI::UpdateTimer() {
    // While inactive only the end time is kept; OnEnable calls this again.
    if (!GetEntity().ActiveInHierarchy()) return;
    // Stops the previous countdown so that two never run side by side and finish twice.
    StopAllRoutines();
    const int64_t left = endTime_ - Now();
    timeLeft_ =
        static_cast<int>(std::clamp<int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (platform::Label* label = _text.Get()) label->GetEntity().SetActive(timeLeft_ > 0);
    // A timer that was never set has an end time of 0, long past, so the label is hidden and
    // onFinished is not called.
    if (timeLeft_ > 0) StartRoutine(Countdown());
}

platform::Routine CountdownLabelUI::Countdown() {
    for (;;) {
        // Tests the value shown in the previous step, so "00:00:00" stays visible for one
        // half-second wait before the label hides.
        if (timeLeft_ <= 0) {
            if (platform::Label* label = _text.Get()) label->GetEntity().SetActive(false);
            if (onFinished) onFinished();
            co_return;
        }
        timeLeft_ = static_cast<int>(std::max<int64_t>(endTime_ - Now(), std::numeric_limits<int>::min()));
        if (platform::Label* label = _text.Get()) label->SetText(Format(timeLeft_));
        co_await platform::Seconds{0.5};
    }
}

} // namespace narravel::player::ui
