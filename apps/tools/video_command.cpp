/*
 * Takes one frame out of a video file and writes it as a PNG. The chosen back end loads the file
 * and is driven by hand, with world ticks and short sleeps, until a texture shows the wanted
 * frame; its pixels are then flipped and saved. Log messages are held back meanwhile, and the
 * first problem among them explains a failure better than the generic reason. Textures and players
 * must be let go before the world, and the world before the device.
 */
#include "video_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_device.h"
#include "video/engine_video_player.h"
#include "video/vlc_video_texture.h"

namespace narravel::tools {
namespace {

using Clock = std::chrono::steady_clock;
// Real time, since the ticks while preparing advance the world by 0. It applies to the engine back
// end; the other has its own limit.
constexpr auto kPrepareLimit = std::chrono::seconds(20);

// The first error or warning logged while the video plays becomes the failure's reason; nothing else
// reaches the terminal.
class FirstProblem {
public:
    // The sink captures this, so the object must stay at its address while it is installed, hence
    // no copies. The lock is there because messages may come from other threads than the one that
    // calls Text.
    FirstProblem() {
        previous_ = platform::Log::SetSink([this](platform::LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            // Later problems are often consequences of the first, so they do not replace it.
            if (level != platform::LogLevel::Info && text_.empty()) text_ = message;
        });
    }
    // Gives the log back to whichever sink was in place before.
    ~FirstProblem() { platform::Log::SetSink(previous_); }
    FirstProblem(const FirstProblem&) = delete;
    FirstProblem& operator=(const FirstProblem&) = delete;
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    std::string text_;
    platform::Log::Sink previous_;
};

struct Options {
    std::string in, out, backend = "engine";
    double at = 0;
};

// Expects "frame", the two paths and then pairs of option and value. On false, why holds the
// message for the user.
bool Parse(ToolArgs args, Options& o, std::string& why) {
    if (args.size() < 3 || args[0] != "frame") {
        why = "usage: narravel-tool video frame IN OUT.png [--at SECONDS] [--backend engine|vlc]";
        return false;
    }
    o.in = args[1];
    o.out = args[2];
    for (size_t i = 3; i < args.size(); ++i) {
        if (i + 1 >= args.size()) {
            why = "missing value after " + args[i];
            return false;
        }
        // From here args[i] is the value and args[i - 1] the option's name.
        const std::string& value = args[++i];
        if (args[i - 1] == "--at") {
            try {
                o.at = std::stod(value);
            } catch (...) {
                // Text that is no number, or is out of range, becomes -1 and so shares the error
                // below with negative times. The isfinite test is needed because stod accepts
                // "nan" and "inf".
                o.at = -1;
            }
            if (!std::isfinite(o.at) || o.at < 0) {
                why = "--at needs a time in seconds, not '" + value + "'";
                return false;
            }
        } else if (args[i - 1] == "--backend") {
            o.backend = value;
            if (value != "engine" && value != "vlc") {
                why = "unknown back end '" + value + "' (engine or vlc)";
                return false;
            }
        } else {
            why = "unknown option " + args[i - 1];
            return false;
        }
    }
    return true;
}

// Loads and prepares the video; the texture that shows the frame at `at`, or null with `why` set.
std::shared_ptr<platform::Texture> EngineFrame(platform::World& world, player::video::EngineVideoPlayer& b,
                                               const Options& o, std::string& why) {
    if (!b.LoadLocal(o.in, false)) {
        why = "cannot be played";
        return nullptr;
    }
    b.player()->SetReadableOutput(true); // the frame is read from memory, not back from the device
    const auto deadline = Clock::now() + kPrepareLimit;
    while (!b.IsReady() && Clock::now() < deadline) {
        // Lets the preparation make progress without moving world time; the sleep keeps the loop
        // from using a full core.
        world.Tick(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!b.IsReady() || !b.GetTexture()) {
        // Ready without a texture means there is no picture to show; not ready means the limit ran
        // out.
        why = b.IsReady() ? "cannot be played" : "timed out preparing";
        return nullptr;
    }
    b.player()->Seek(o.at);
    // The texture may still show an earlier frame right after the seek, so it is handed out only
    // once the wait succeeds.
    if (!b.player()->WaitForFrame(20)) {
        why = "no frame at that time";
        return nullptr;
    }
    return b.GetTexture();
}

// Same contract as EngineFrame, but the position is reached by playing up to it, so the frame is
// near the requested time rather than exactly at it.
std::shared_ptr<platform::Texture> VlcFrame(platform::World& world, player::video::VlcVideoTexture& b, const Options& o,
                                            std::string& why) {
    if (!b.LoadLocal(o.in, false)) {
        why = "cannot be played";
        return nullptr;
    }
    // Drives the player and the world until done() holds or the time is up.
    auto wait = [&](Clock::time_point until, auto&& done) {
        while (!done() && Clock::now() < until) {
            b.Tick();
            world.Tick(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so that a result arriving in the last sleep still counts.
        return done();
    };
    if (!wait(Clock::now() + std::chrono::seconds(10), [&] { return b.IsReady(); })) {
        why = "no frame was decoded";
        return nullptr;
    }
    if (o.at > 0) { // libvlc plays in real time: let it run that long
        b.Play();
        // The condition is never true, so this runs for the full time: --at 2.5 plays for about
        // 2.5 seconds. The result has no meaning here.
        wait(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.at)),
             [] { return false; });
        b.Pause();
        // One more tick after the pause lets the texture take up the latest frame.
        b.Tick();
    }
    return b.GetTexture();
}

} // namespace

int RunVideoCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    Options o;
    std::string why;
    if (!Parse(args, o, why)) return Fail(err, why);
    // Declared before the device, so it is destroyed after it and still catches what the shutdown
    // logs.
    FirstProblem log;
    std::unique_ptr<platform::RenderDevice> ownDevice;
    if (!platform::RenderDevice::Current()) ownDevice = platform::RenderDevice::CreateHeadless(16, 16);
    if (!platform::RenderDevice::Current()) return Fail(err, "no graphics device: " + log.Text());
    int result = 0;
    {
        platform::World world;
        world.MakeCurrent();
        player::video::EngineVideoPlayer engine;
        player::video::VlcVideoTexture vlc;
        std::shared_ptr<platform::Texture> texture =
            o.backend == "vlc" ? VlcFrame(world, vlc, o, why) : EngineFrame(world, engine, o, why);
        if (!texture) {
            // A logged problem is more specific than why, which serves when nothing was logged.
            const std::string detail = log.Text();
            result = Fail(err, o.in + ": " + (detail.empty() ? why : detail));
        } else if (texture->GetPixels32().empty()) {
            result = Fail(err, o.in + ": the frame cannot be read");
        } else {
            // The texture's copy, bottom row first, turned the right way up for the picture.
            const std::vector<platform::Color32>& copy = texture->GetPixels32();
            const size_t w = size_t(texture->width()), h = size_t(texture->height());
            std::vector<platform::Color32> px(copy.size());
            // Row y comes from row h - 1 - y: with h = 3, rows 0, 1, 2 are taken from 2, 1, 0.
            for (size_t y = 0; y < h; ++y)
                std::copy_n(copy.begin() + ptrdiff_t((h - 1 - y) * w), w, px.begin() + ptrdiff_t(y * w));
            if (!platform::WritePng(o.out, texture->width(), texture->height(), px)) {
                result = Fail(err, o.out + ": cannot write the picture");
            } else {
                out << o.in << ": " << texture->width() << " x " << texture->height() << " frame written to " << o.out
                    << '\n';
            }
        }
        // The order matters: first this reference to the frame, then the players, then the objects
        // they left for destruction, while the world and the device still exist.
        texture.reset();
        engine.Release();
        vlc.Release();
        world.FlushDestroyed();
    }
    return result;
}

} // namespace narravel::tools
