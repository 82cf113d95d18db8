#pragma once
// The story's sound and quick-time modules, as the story scene sets them up: the Audio module with its four
// sources (ambient, music, effects, voices), each sent to its own group of one mixer whose master volume
// is exposed as "MasterVolume", and the QTE module. Both register with the engine while enabled.
namespace narravel::platform {
class World;
}

namespace narravel::player {

class Audio;

// Returns the Audio module made (owned by the world).
Audio* AddSoundModules(platform::World& world);

} // namespace narravel::player
