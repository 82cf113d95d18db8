#pragma once
// JackpotReel: one vertical reel of the slot machine: a wrapping strip of symbol images inside the reel's
// rectangle. It spins freely at `speed` turns per second; `RollTo` rolls it to a symbol with an elastic
// overshoot (it lands after 1 second) and briefly enlarges the symbol it lands on (it stops rolling after
// 1.6 seconds). The owner calls `LayoutReel` every frame. The reel animates on a timeline of its own, so
// its landing never holds up the machine's own animations. Clipping the strip to the reel window is the
// screen's business (a RectMask2D on the rectangle). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/story_timeline.h"
#include "platform/core/object.h"
#include "platform/gfx/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace narravel::app {

class JackpotReel {
public:
    // One image per texture, in order, as children of `rect`.
    JackpotReel(platform::RectTransform& rect, const std::vector<std::shared_ptr<platform::Texture>>& textures);
    JackpotReel(const JackpotReel&) = delete;
    JackpotReel& operator=(const JackpotReel&) = delete;

    void LayoutReel(float dt);
    // `onSet` runs when the reel has landed on `symbol`.
    void RollTo(int32_t symbol, std::function<void()> onSet);
    bool IsRolling() const;
    void ResetReel();
    void SetPosition(float value);

    float highlight = 1; // extra scale of the symbol in the centre window
    std::vector<platform::Ref<platform::Image>> symbols;
    platform::Ref<platform::RectTransform> strip;
    float position = 0; // symbol i is centred at i / n
    float speed = 0;    // turns per second
    int32_t target = -1;
    std::shared_ptr<player::StoryTimeline> timeline;
};

} // namespace narravel::app
