#pragma once
// Host: the program around the frame. It opens a window with a GLES context when a display exists
// (and --headless was not given), else a headless device, owns the World, and runs frames:
//   input (SDL events or the scripted source) -> World::Tick (behaviours, routines) -> every camera
//   renders -> captures due at this frame -> present -> pace to the target frame rate.
// Frame-clock time: headless frames last exactly 1 / fps, so frame k ends at k / fps and a run is
// deterministic (the world's time says so: Time::FixedStep); windowed frames last the real time passed
// (capped at 0.25 s). A capture time t is
// written after the first frame whose clock time is >= t, to <dir>/frame_<t with 2 decimals>.png.
// The loop ends after --frames, after the frame reaching --seconds, on the window's close, or on
// RequestQuit(). The frame rate and vertical sync follow HostSettings, read at every frame. Minimising the
// window (or the platform sending the app to the background) pauses the world (OnPause(true) for every
// behaviour), restoring it resumes it. Shutdown destroys the world (OnDisable/OnDestroy run) before the device.
// Sound: a window plays through the default sound device (silently when there is none); headless runs, and
// runs with --audio-out, render the mix through the loopback device at 48 kHz, exactly the frame clock's
// time of it per frame, written to the --audio-out file when one is given. An audio output opened before
// Start (tests) is left as it is.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/wav_writer.h"
#include "platform/core/world.h"
#include "platform/gfx/render_device.h"
#include "platform/host/host_options.h"
#include "platform/input/scripted_input.h"

namespace narravel::platform {

class SdlInputSource;

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Creates the device (or adopts the one that exists, resized to the options' screen: tests) and the
    // world. False (logged) when no device can be had at all.
    bool Start();
    // Runs frames until a stop condition; returns the process exit code (0, or 1 when a capture failed).
    int Run();
    void RequestQuit() { quit_ = true; }

    World& GetWorld() { return *world_; }
    RenderDevice& Device() { return *device_; }
    ScriptedInput& Script() { return script_; }
    const HostOptions& Options() const { return options_; }
    // Frame-clock time at the end of the last frame.
    double FrameTime() const;
    // The frame rate frames are paced at: the world's target frame rate (HostSettings), else --fps.
    int FrameRate() const;
    // Paths written by captures so far.
    const std::vector<std::string>& Captures() const { return captures_; }
    // One more capture, of the first frame at or after frame-clock time `time` (into the capture folder;
    // nothing without one). A time already passed or already asked for adds nothing.
    void CaptureAt(double time);

private:
    void PollInput();
    void RenderFrame();
    void MixAudio();
    void ApplyVSync();

    HostOptions options_;
    std::unique_ptr<RenderDevice> ownedDevice_;
    RenderDevice* device_ = nullptr;
    std::unique_ptr<World> world_;
    std::unique_ptr<SdlInputSource> sdlInput_;
    ScriptedInput script_;
    size_t nextCapture_ = 0;
    std::vector<std::string> captures_;
    bool captureFailed_ = false;
    bool ownsAudio_ = false;
    std::unique_ptr<WavWriter> audioOut_;
    int64_t mixedFrames_ = 0;
    std::vector<float> mixBuffer_;
    bool quit_ = false;
    std::optional<int> appliedVSync_;
};

} // namespace narravel::platform
