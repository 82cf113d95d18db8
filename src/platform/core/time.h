#pragma once
// Time: the world's frame clock. At the start of every frame the world asks its `Clock` for the real time
// that passed, caps it at `MaximumDeltaTime` (0 = no cap), and derives:
// - UnscaledDeltaTime / UnscaledTime: real seconds of this frame / since the first frame;
// - DeltaTime / GameTime: the same times multiplied by `TimeScale` (0 freezes game time and so every
//   `Seconds` wait of a routine);
// - FrameCount: frames begun so far (1 during the first frame, 0 before it).
// `TargetFrameRate` is only stored here; the host paces frames by it (-1 = as fast as the display allows).
// Times are kept in double; the float accessors are what per-frame code uses.
//
// Clocks: `SteadyClock` measures real time (first frame: 0); `ManualClock` hands out a fixed step per
// frame, or a one-off delta queued with `SetNextDelta`, so tests advance time exactly.
#include <chrono>
#include <cstdint>
#include <optional>

namespace narravel::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call: since construction or 0, by clock).
    virtual double NextFrameDelta() = 0;
};

class SteadyClock final : public Clock {
public:
    double NextFrameDelta() override;

private:
    std::optional<std::chrono::steady_clock::time_point> last_;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double stepSeconds = 1.0 / 30.0) : step_(stepSeconds) {}
    void SetStep(double stepSeconds) { step_ = stepSeconds; }
    double Step() const { return step_; }
    // The next frame lasts `seconds` instead of the step (once).
    void SetNextDelta(double seconds) { next_ = seconds; }
    double NextFrameDelta() override;

private:
    double step_;
    std::optional<double> next_;
};

class Time {
public:
    float DeltaTime() const { return static_cast<float>(delta_); }
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double DeltaTimeExact() const { return delta_; }
    double GameTime() const { return gameTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    int64_t FrameCount() const { return frameCount_; }

    float TimeScale() const { return timeScale_; }
    // Negative or non-finite scales are refused with a warning.
    void SetTimeScale(float scale);
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    double MaximumDeltaTime() const { return maximumDelta_; }
    void SetMaximumDeltaTime(double seconds) { maximumDelta_ = seconds > 0 ? seconds : 0; }
    // Frames last a fixed step however long they take (headless hosts): what follows the frame clock from
    // another thread (video) waits to be exact for each frame instead of keeping up with real time.
    bool FixedStep() const { return fixedStep_; }
    void SetFixedStep(bool fixed) { fixedStep_ = fixed; }

    // Begins a frame that lasted `realSeconds` (called by the world). Negative or non-finite deltas
    // count as 0.
    void BeginFrame(double realSeconds);

private:
    double delta_ = 0;
    double unscaledDelta_ = 0;
    double gameTime_ = 0;
    double unscaledTime_ = 0;
    int64_t frameCount_ = 0;
    float timeScale_ = 1;
    int targetFrameRate_ = -1;
    double maximumDelta_ = 0;
    bool fixedStep_ = false;
};

} // namespace narravel::platform
