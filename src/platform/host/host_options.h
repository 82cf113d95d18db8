#pragma once
// Command-line options of the player's frame loop, and their parser.
//   --headless            no window even when a display exists
//   --frames N            stop after N frames
//   --seconds T           stop after the frame at frame-clock time T
//   --capture DIR         write captures into DIR
//   --at T1,T2,...        capture the first frame at or after each frame-clock time ("frame_0.50.png")
//   --fps N               target frame rate (default 30)
//   --width W --height H  screen size (default 540 x 960)
//   --drama DIR           the drama to play
//   --audio-out FILE.wav  write what is heard to a 16-bit stereo WAV (the mix is then rendered, not played)
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace narravel::platform {

struct HostOptions {
    bool headless = false;
    int width = 540;
    int height = 960;
    int targetFrameRate = 30;
    long long maxFrames = -1; // < 0: no limit
    double maxSeconds = -1;   // < 0: no limit
    std::string captureDir;
    std::vector<double> captureTimes; // ascending, unique
    std::string dramaDir;
    std::string audioOut;
    std::string title = "Narravel";
};

// Parses argv[1..]; on a bad or unknown argument returns nullopt with a message in `error`.
std::optional<HostOptions> ParseHostOptions(std::span<const char* const> args, std::string& error);
// "frame_0.50.png" for 0.5: the time with two decimals.
std::string CaptureFileName(double time);
std::string HostUsage();

} // namespace narravel::platform
