/*
 * Builds the device, world, input and audio, then drives frames until a stop condition. Start has
 * to succeed before Run: it registers PollInput and RenderFrame as hooks on the world, so they run
 * as part of World::Tick and not by a direct call from the loop. Sound and captures both follow
 * the world's unscaled time, which ties them to the frame clock. RenderFrame, CaptureAt and Run
 * share nextCapture_ as a cursor into the sorted capture times: entries before it are already
 * consumed.
 */
#include "platform/host/host.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_texture.h"
#include "platform/host/host_settings.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input_source.h"

namespace narravel::platform {
namespace {

// Either variable is enough, and one that is set but empty counts as absent.
bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Frame-clock times are compared with a little slack so 15 frames of 1/30 s reach 0.5 exactly.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() {
    world_.reset(); // behaviours may release GPU objects in OnDestroy: the device must still exist
    // audioOut_ is already null when a write failed during the run, so that failure is not
    // reported a second time here.
    if (audioOut_ && !audioOut_->Close()) Log::Error("Audio output '" + options_.audioOut + "' not finished");
    audioOut_.reset();
    // A device that was open before Start belongs to whoever opened it and stays open.
    if (ownsAudio_) AudioDevice::Close();
    sdlInput_.reset();
    ownedDevice_.reset();
}

bool Host::Start() {
    if (RenderDevice* existing = RenderDevice::Current()) {
        // An adopted device is not stored in ownedDevice_, so the destructor leaves it alive.
        device_ = existing;
        device_->ResizeScreen(options_.width, options_.height);
    } else {
        if (!options_.headless && DisplayAvailable()) {
            ownedDevice_ = RenderDevice::CreateWindowed(options_.title, options_.width, options_.height);
            if (!ownedDevice_) Log::Warning("No window could be opened; running headless");
        }
        // Reached for a headless request, for a missing display and for a window that failed to
        // open.
        if (!ownedDevice_) ownedDevice_ = RenderDevice::CreateHeadless(options_.width, options_.height);
        device_ = ownedDevice_.get();
    }
    if (!device_) return false;
    world_ = std::make_unique<World>(std::make_unique<ManualClock>(1.0 / options_.targetFrameRate));
    world_->MakeCurrent();
    const int requested = HostSettings::RequestedFrameRate();
    // A positive rate the app set before Start wins over --fps; 0, the unset value, and negative
    // rates fall back to it.
    world_->GetTime().SetTargetFrameRate(requested > 0 ? requested : options_.targetFrameRate);
    world_->GetTime().SetMaximumDeltaTime(0.25);
    world_->GetTime().SetFixedStep(device_->IsHeadless());
    Input::Reset();
    Input::Current().SetScreenSize(device_->ScreenWidth(), device_->ScreenHeight());
    if (!device_->IsHeadless()) {
        sdlInput_ = std::make_unique<SdlInputSource>(Input::Current());
        sdlInput_->SetWindowSize(device_->ScreenWidth(), device_->ScreenHeight());
    }
    if (AudioDevice::Output() == AudioOutput::Closed) {
        const bool render = device_->IsHeadless() || !options_.audioOut.empty();
        AudioDevice::Open(render ? AudioOutput::Loopback : AudioOutput::Speakers);
        ownsAudio_ = true;
    }
    if (!options_.audioOut.empty()) {
        std::string error;
        // An output adopted from before Start may not be loopback. MixAudio then renders no
        // samples that could be written, so the request for a file fails Start.
        if (AudioDevice::Output() == AudioOutput::Loopback)
            audioOut_ = WavWriter::Create(options_.audioOut, 2, AudioDevice::Frequency(), error);
        else
            error = "no loopback audio device";
        if (!audioOut_) {
            Log::Error("Cannot write the audio to '" + options_.audioOut + "': " + error);
            return false;
        }
    }
    world_->SetInputHook([this] { PollInput(); });
    world_->SetRenderHook([this] { RenderFrame(); });
    if (!options_.captureDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.captureDir, ec);
    }
    Log::Info(std::string("Host: ") + (device_->IsHeadless() ? "headless " : "window ") +
              std::to_string(device_->ScreenWidth()) + "x" + std::to_string(device_->ScreenHeight()) + " at " +
              std::to_string(FrameRate()) + " fps");
    return true;
}

// Run divides by this value, so a world rate of 0 or below must not get through: with -1 in the
// world and --fps 30 the result is 30.
int Host::FrameRate() const {
    const int rate = world_ ? world_->GetTime().TargetFrameRate() : 0;
    return rate > 0 ? rate : options_.targetFrameRate;
}

void Host::ApplyVSync() {
    const int wanted = HostSettings::VSyncCount();
    if (appliedVSync_ && *appliedVSync_ == wanted) return;
    // Remembers the count that was asked for, not the one the device reports back, so a request
    // the device answers differently is not repeated every frame. The empty optional makes the
    // first call go through whatever the count is.
    appliedVSync_ = wanted;
    const int applied = device_->SetSwapInterval(wanted);
    if (!device_->IsHeadless()) Log::Info("Host: vertical sync " + std::to_string(applied));
}

double Host::FrameTime() const { return world_ ? world_->GetTime().UnscaledTime() : 0; }

void Host::PollInput() {
    InputState& input = Input::Current();
    // Opens the new input frame before any event is fed in; the script is applied last, on top of
    // the window's events.
    input.BeginFrame();
    if (sdlInput_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit_ = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = 0, h = 0;
                // The drawable size is in pixels and can differ from the window size on
                // high-density displays, so it is queried instead of taken from the event.
                SDL_GL_GetDrawableSize(device_->Window(), &w, &h);
                device_->ResizeScreen(w, h);
                sdlInput_->SetWindowSize(w, h);
            }
            // Minimising the window (or the platform sending the app to the background) pauses the app.
            if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) ||
                e.type == SDL_APP_WILLENTERBACKGROUND)
                world_->SetPaused(true);
            if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) ||
                e.type == SDL_APP_DIDENTERFOREGROUND)
                world_->SetPaused(false);
            sdlInput_->Handle(e);
        }
    }
    script_.Apply(input, FrameTime());
}

void Host::MixAudio() {
    if (AudioDevice::Output() != AudioOutput::Loopback) {
        AudioDevice::Update();
        return;
    }
    // The target is the total since the start, not this frame's share, so rounding never adds up.
    // At 48000 Hz and 7 fps the totals run 6857, 13714, 20571, 27429: three frames of 6857 samples
    // per channel, then one of 6858.
    const int64_t target = std::llround(FrameTime() * AudioDevice::Frequency());
    if (target <= mixedFrames_) return;
    // Two floats per sample frame, matching the two channels given to WavWriter::Create.
    mixBuffer_.resize(size_t(target - mixedFrames_) * 2);
    AudioDevice::Render(mixBuffer_);
    mixedFrames_ = target;
    // Dropping the writer after a failure logs the error once; mixing goes on and the exit code is
    // not affected.
    if (audioOut_ && !audioOut_->Write(std::span<const float>(mixBuffer_))) {
        Log::Error("Audio output '" + options_.audioOut + "' could not be written; stopped writing it");
        audioOut_.reset();
    }
}

void Host::RenderFrame() {
    // Cameras draw first because the captures below read the finished screen, before Run presents
    // it.
    Camera::RenderAll();
    MixAudio();
    const double now = FrameTime();
    // One frame can serve several times: at 10 fps, captures asked for at 0.41 and 0.45 are both
    // taken from the frame ending at 0.5.
    while (nextCapture_ < options_.captureTimes.size() && options_.captureTimes[nextCapture_] <= now + kTimeEpsilon) {
        // The cursor moves on before the write, so a failed capture is not tried again; it only
        // turns the exit code into 1.
        double t = options_.captureTimes[nextCapture_++];
        std::string path = (std::filesystem::path(options_.captureDir) / CaptureFileName(t)).string();
        if (CaptureScreenToPng(path))
            captures_.push_back(path);
        else
            captureFailed_ = true;
    }
}

void Host::CaptureAt(double time) {
    if (options_.captureDir.empty() || time < FrameTime()) return;
    auto& times = options_.captureTimes;
    // Only pending entries are searched, and inserting at the position found keeps them ascending,
    // as RenderFrame needs. With 0.5 and 1.0 pending, 0.75 goes between them, while a second 0.5
    // falls within the slack and is dropped.
    auto at = std::lower_bound(times.begin() + std::ptrdiff_t(nextCapture_), times.end(), time - kTimeEpsilon);
    if (at != times.end() && *at <= time + kTimeEpsilon) return;
    times.insert(at, time);
}

int Host::Run() {
    if (!world_ || !device_) {
        Log::Error("Host::Run: Start() has not succeeded");
        return 1;
    }
    using Steady = std::chrono::steady_clock;
    auto deadline = Steady::now();
    auto last = Steady::now();
    long long frames = 0;
    while (!quit_) {
        // Tested before the frame, so a limit of 0 runs none, while the time limit below is tested
        // after it, so 0 seconds still runs one.
        if (options_.maxFrames >= 0 && frames >= options_.maxFrames) break;
        ApplyVSync();
        // Read every frame: the app may change the target frame rate while it runs.
        const double frameLength = 1.0 / FrameRate();
        if (device_->IsHeadless()) {
            world_->Tick(frameLength);
        } else {
            auto now = Steady::now();
            // The first windowed frame has no predecessor to measure from, so it gets the nominal
            // length.
            world_->Tick(frames == 0 ? frameLength : std::chrono::duration<double>(now - last).count());
            last = now;
        }
        ++frames;
        device_->Present();
        // Pooled render targets nothing asked for in the last two seconds are freed.
        RenderTexture::ReleaseIdleTemporaries(2 * FrameRate());
        if (options_.maxSeconds >= 0 && FrameTime() + kTimeEpsilon >= options_.maxSeconds) break;
        if (!device_->IsHeadless()) {
            // Advancing from the previous deadline, not from the current time, keeps a slightly
            // late wake-up from slowing the average rate.
            deadline += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(frameLength));
            auto now = Steady::now();
            if (deadline > now)
                std::this_thread::sleep_until(deadline);
            else
                deadline = now; // running late: do not try to catch up
        }
    }
    // Times the run never reached are only warned about; they do not change the exit code.
    for (; nextCapture_ < options_.captureTimes.size(); ++nextCapture_)
        Log::Warning("Capture at " + std::to_string(options_.captureTimes[nextCapture_]) +
                     " s not written: the run ended before it");
    Log::Info("Host: ran " + std::to_string(frames) + " frames");
    return captureFailed_ ? 1 : 0;
}

} // namespace narravel::platform
