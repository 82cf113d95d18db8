#pragma once
// Pump: the one way tests run frames. A frame is whatever the test says it is (a world tick, a routine
// step, a wait for HTTP replies, an input set-up first); the pump only counts frames, adds up their time
// and bounds a wait, so that a frame-exact test keeps exactly the frames it wrote and a wait that never
// ends fails instead of hanging the run.
//
//     test::Pump pump(world);                               // frames are world.Tick(seconds)
//     pump.Frames(3, 0.1);                                  // three frames of 0.1 s
//     pump.Seconds(0.7, 0.1);                               // frames of 0.1 s until 0.7 s have passed
//     ASSERT_TRUE(pump.Until([&] { return done; }, 0.05, {.frames = 400}));
#include <chrono>
#include <functional>
#include <utility>

namespace narravel::platform {
class World;
}

namespace narravel::test {

class Pump {
public:
    // One frame lasting `seconds` (a frame that keeps its own time ignores the argument).
    using Frame = std::function<void(double seconds)>;
    using Done = std::function<bool()>;

    // How long a wait may go on; at least one bound is set. Past the frames the answer is done() as it
    // then stands; once the real time has passed, false (a guard against hangs, not a timing test).
    struct Limit {
        int frames = 0;                       // 0: no count
        std::chrono::milliseconds realTime{}; // 0: no real-time guard
    };

    explicit Pump(Frame frame) : frame_(std::move(frame)) {}
    // Frames are ticks of the world: world.Tick(seconds).
    explicit Pump(platform::World& world);

    void Frames(int count, double seconds = 0) const {
        for (int i = 0; i < count; ++i)
            frame_(seconds);
    }
    // Frames of `step` until they add up to `seconds` (within 1e-9, so that 0.1-steps make 0.7 in seven).
    void Seconds(double seconds, double step) const {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame_(step);
    }
    // Frames of `seconds` until done() holds; done() is asked before every frame, so none runs when it
    // already holds.
    bool Until(const Done& done, double seconds, Limit limit) const;
    bool Until(const Done& done, Limit limit) const { return Until(done, 0, limit); }

private:
    Frame frame_;
};

} // namespace narravel::test
