#pragma once
// After "play": every file the drama names (each chapter's command file and its module data files, the
// scene file among them) is read once more, so that a missing or damaged one fails the run even when the
// chapter played did not reach it. Each bad file is one error log line.
#include <cstddef>

namespace narravel::platform {
class World;
}

namespace narravel::player {
class DramaFolder;
}

namespace narravel::tools {

// The number of files the drama names that cannot be read; the folder's drama must be loaded.
size_t CheckDramaFiles(player::DramaFolder& folder, platform::World& world);

} // namespace narravel::tools
