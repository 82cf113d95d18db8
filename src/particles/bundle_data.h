#pragma once
// BundleData and AtlasData: the two JSON documents of a particle effect. The bundle defines emitters,
// sequences and the settings of their particles; the atlas names the frames of the page picture.
//
// Reading is tolerant: a missing key or a value of the wrong JSON type leaves the member at its initial
// value (0, false, empty); a missing list is empty and a missing object is absent (std::optional), so the
// runtime never reads what the document did not give. Lists keep file order.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace narravel::player::particles {

struct BundleData {
    struct BaseEffect {
        int32_t id = 0;
        std::string name;
        int32_t type = 0;
        std::string containerId;
    };

    struct Params {
        float radius = 0;
        bool radial = false;
        float angle = 0;
        bool uniform = false;
        float width = 0;
        float height = 0;
    };

    struct Core {
        std::string type; // "box", "circle" or "ring"
        std::optional<Params> params;
    };

    struct ComponentParams {
        float animationSpeedMin = 0, animationSpeedMax = 0;
        float anchorX = 0, anchorY = 0;
        bool loop = false;
    };

    struct Spawn {
        int32_t type = 0; // 0 an emitter, 1 a sequence
        int32_t id = 0;
        float scale = 0;
        std::string containerId;
        bool adoptRotation = false;
    };

    struct Spawns {
        std::vector<Spawn> onStart, onHalfway, onBounce, onComplete;
    };

    struct Settings {
        int32_t componentType = 0; // 0 one atlas frame, 1 a frame animation
        std::string componentID;
        std::optional<ComponentParams> componentParams;
        float durationMin = 0, durationMax = 0;
        float distanceMin = 0, distanceMax = 0;
        std::string distanceEase;
        float moveSpeedMin = 0, moveSpeedMax = 0;
        float bounceFacMin = 0, bounceFacMax = 0;
        float frictionMin = 0, frictionMax = 0;
        bool useMotion = false, useRotation = false, useAlpha = false, useScale = false, useTint = false;
        bool useChilds = false, useSpawns = false, stopOnBounce = false, align = false;
        int32_t blendMode = 0;
        bool addOnTop = false;
        float rotationSpeedMin = 0, rotationSpeedMax = 0;
        bool randomRotationDirection = false, randomStartRotation = false;
        bool fadeIn = false;
        float fadeInDurationFac = 0;
        std::string fadeInEase;
        float alphaStartMin = 0, alphaStartMax = 0, alphaEndMin = 0, alphaEndMax = 0;
        std::string alphaEase;
        uint32_t tintStart = 0, tintEnd = 0;
        std::string tintEase;
        bool scaleIn = false;
        float scaleInDurationFac = 0;
        std::string scaleInEase;
        bool uniformScale = false;
        float scaleXStartMin = 0, scaleXStartMax = 0, scaleXEndMin = 0, scaleXEndMax = 0;
        std::string scaleXEase;
        float scaleYStartMin = 0, scaleYStartMax = 0, scaleYEndMin = 0, scaleYEndMax = 0;
        std::string scaleYEase;
        float scaleStartMin = 0, scaleStartMax = 0, scaleEndMin = 0, scaleEndMax = 0;
        std::string scaleEase;
        std::vector<Spawn> childs;
        Spawns spawn;
    };

    struct Emitter : BaseEffect {
        std::optional<Core> core;
        float spawnFrequencyMin = 0, spawnFrequencyMax = 0;
        int32_t maxParticles = 0;
        int32_t spawnCountMin = 0, spawnCountMax = 0;
        float duration = 0;
        bool infinite = false;
        bool useGravity = false;
        float gravity = 0;
        bool useFloor = false;
        float floorY = 0;
        float rotation = 0;
        float autoRotation = 0;
        Settings particleSettings;
        std::vector<Spawn> childs;
    };

    struct EffectSettings {
        std::string componentId;
        int32_t componentType = 0; // 2 creates an emitter
        float delay = 0;
        std::optional<ComponentParams> componentParams;
        float scaleMin = 0, scaleMax = 0;
        float alphaMin = 0, alphaMax = 0;
        float rotationMin = 0, rotationMax = 0;
        int32_t blendMode = 0;
        int32_t tint = 0;
        float duration = 0;
        std::string containerId;
        std::string triggerValue;
    };

    struct Sequence : BaseEffect {
        float delay = 0;
        float scaleMin = 0, scaleMax = 0;
        std::vector<EffectSettings> effects;
    };

    std::string name;
    std::string spritesheetFilter;
    int32_t maxParticles = 0;
    bool useBlendModes = false;
    std::vector<Emitter> emitters;
    std::vector<Sequence> sequences;

    // The first entry with that name / id, or null.
    const Emitter* FindEmitterByName(const std::string& emitterName) const;
    const Emitter* FindEmitter(int32_t emitterId) const;
    const Sequence* FindSequence(int32_t sequenceId) const;
};

struct AtlasData {
    struct Pos {
        float x = 0, y = 0;
    };
    struct Size {
        float w = 0, h = 0;
    };
    struct PosSize {
        float x = 0, y = 0, w = 0, h = 0;
    };
    struct Frame {
        PosSize frame;
        bool rotated = false;
        bool trimmed = false;
        PosSize spriteSourceSize;
        Size sourceSize;
        Pos pivot;
    };
    struct Meta {
        std::string image;
        Size size;
        std::string format, version, scale;
    };

    // Keyed by frame name; std::map gives the ascending name order that animations play in.
    std::map<std::string, Frame> frames;
    std::optional<Meta> meta;

    // The frame named exactly `name`, or null.
    const Frame* FindFrame(const std::string& name) const;
    // The frames whose names begin with "mc_" + animation + "_", ascending by name.
    std::vector<const Frame*> AnimationFrames(const std::string& animation) const;
};

// Maps a JSON text onto the records; null (with `why` set) when the text is not JSON or its top value is
// not an object. Never throws.
std::optional<BundleData> ReadBundleData(std::string_view text, std::string& why);
std::optional<AtlasData> ReadAtlasData(std::string_view text, std::string& why);

// Where the atlas's page picture lives: a value without "/" names a file in the atlas document's own
// folder, any other value is a path in the resource layer. Empty when the result would leave the content
// root (an absolute path, a ".." segment, a back slash) or the image is empty.
std::string ResolveAtlasImagePath(const std::string& atlasPath, const std::string& image);

} // namespace narravel::player::particles
