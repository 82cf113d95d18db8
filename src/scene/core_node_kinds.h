#pragma once
// The core node kinds (transform, anchor, sequence, variants, text) as components on one host entity:
// each registers its factory while the host is active and its component enabled.
#include "platform/core/entity.h"

namespace narravel::player {

void AddCoreNodeKinds(platform::Entity& host);

} // namespace narravel::player
