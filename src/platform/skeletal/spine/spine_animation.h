#pragma once
// Applying an animation's timelines to a skeleton at a time. alpha blends from the skeleton's current
// values towards the keyed ones (1 replaces them); discrete timelines (attachments, draw order) apply
// when alpha reaches one half.
#include "platform/skeletal/spine/spine_animation_data.h"
#include "platform/skeletal/spine/spine_skeleton.h"

namespace narravel::platform::spine {

void ApplyAnimation(const Animation& animation, Skeleton& skeleton, float time, float alpha);

} // namespace narravel::platform::spine
