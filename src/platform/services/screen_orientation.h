#pragma once
// ScreenOrientation: the screen's orientation and which sides the platform may rotate to on its own. The
// desktop stand-in is a portrait screen that never rotates; tests set other values (they are reset
// between tests).
namespace narravel::platform {

class ScreenOrientation {
public:
    enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

    struct State {
        Orientation orientation = Orientation::Portrait;
        bool autorotateToLandscapeLeft = false;
        bool autorotateToLandscapeRight = false;
    };

    static State& Current();
};

} // namespace narravel::platform
