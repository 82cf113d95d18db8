#pragma once
// HostSettings: what the app may change about the frame loop while it runs. The running host reads them
// at every frame: the vertical-sync count (0 off, n every n-th refresh, -1 adaptive sync: a late frame is
// shown at once instead of waiting for the next refresh) and the target frame rate, which lives in the
// current world's Time (the host paces windowed frames by it and makes headless frames that long; <= 0
// falls back to the host's --fps). Set before a host runs, they apply from its first frame.
namespace narravel::platform {

class HostSettings {
public:
    static int VSyncCount();
    static void SetVSyncCount(int count);
    // The current world's target frame rate (-1 when there is no world).
    static int TargetFrameRate();
    // Stored in the current world's Time, and kept for worlds made later.
    static void SetTargetFrameRate(int framesPerSecond);
    // The rate set through SetTargetFrameRate, or 0 when none was set.
    static int RequestedFrameRate();
};

} // namespace narravel::platform
