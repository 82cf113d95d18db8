/*
 * Supplies frame lengths through two clocks and turns each length into the frame's scaled and
 * unscaled times, which Time::BeginFrame cleans and caps before adding them up.
 */
#include "platform/core/time.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace narravel::platform {

double SteadyClock::NextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    double delta = last_ ? std::chrono::duration<double>(now - *last_).count() : 0.0;
    last_ = now;
    return delta;
}

double ManualClock::NextFrameDelta() {
    if (next_) {
        double d = *next_;
        next_.reset();
        return d;
    }
    return step_;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Warning("Time: a time scale of " + std::to_string(scale) + " is not allowed; kept " +
                     std::to_string(timeScale_));
        return;
    }
    timeScale_ = scale;
}

void Time::BeginFrame(double realSeconds) {
    double d = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0.0;
    if (maximumDelta_ > 0 && d > maximumDelta_) d = maximumDelta_;
    unscaledDelta_ = d;
    // Scaled after the cap: with a cap of 0.1 and a scale of 2, a 0.5 s frame adds 0.1 to unscaled
    // time and 0.2 to game time.
    delta_ = d * timeScale_;
    unscaledTime_ += d;
    gameTime_ += delta_;
    ++frameCount_;
}

} // namespace narravel::platform
