#pragma once
// Scene family ("Narravel.Player.Commands.Scene2D."): objects, camera, particles and video of the 2D scene,
// handled by the scene module. `objectID` names a scene object, `descriptionID` a node description of the
// scene data, `targetID` another object, `anchor` a named point of it, `layers` scene layer names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "drama/command.h"

namespace narravel::player::commands::scene2d {

struct AddObject : Command {
    std::string objectID;
    std::string descriptionID;
    std::string condition; // when not empty, the object is added only if it holds at the command's time
};

struct RemoveObject : Command {
    std::string objectID;
};

struct MoveObject : Command {
    std::string objectID;
    float time = 0;
    int32_t easing = 0;

protected:
    MoveObject() = default;
};

struct MoveObjectXY : MoveObject {
    float x = 0, y = 0;
    float scale = 1;
};

struct MoveObjectID : MoveObject {
    std::string targetID;
    std::string anchor;
};

struct FollowObject : Command {
    std::string objectID;
    std::string targetID;
    std::string anchor;
    float time = 0;
};

struct AnimateObject : Command {
    std::string objectID;
    std::string animation; // animation name
    float time = 0;
};

struct SetObjectVars : Command {
    std::string objectID;
    tsl::ordered_map<std::string, std::string> variables; // empty, never null
};

struct SetObjectColor : Command {
    std::string objectID;
    float r = 1, g = 1, b = 1;
    float saturation = 1;
    float time = 0;
};

struct FlipObject : Command {
    std::string objectID;
};

struct PushObjectFront : Command {
    std::string objectID;
};

// An old stored form used FadeIn/FadeOut types; LegacyFix turns them into Fade (+ outTransition).
struct ObjectTransition : Command, LegacyCommand {
    enum class Type : int32_t {
        FadeIn = 0,
        FadeOut = 1,
        Fade = 2,
        Blur = 3,
        Flip = 4,
        PopBottom = 5,
        PopLeft = 6,
        PopRight = 7,
        WipeBottom = 8,
        WipeLeft = 9,
        WipeRight = 10,
    };

    std::string objectID;
    float time = 0;
    Type type = Type::Fade;
    bool outTransition = false;

    // Repairs this command in place and returns it (the same object).
    std::shared_ptr<Command> LegacyFix() override;
};

struct SetObjectClickable : Command {
    std::string objectID;
    std::string nextID; // the object's tap target
};

struct MoveCamera : Command {
    float time = 0;
    int32_t easing = 0;

protected:
    MoveCamera() = default;
};

struct MoveCameraXY : MoveCamera {
    float x = 0, y = 0;
    float scale = 1;
};

struct MoveCameraID : MoveCamera {
    std::string targetID;
    std::string anchor;
};

struct MoveCameraIDS : MoveCameraID {
    float scale = 1;
};

struct CameraFollow : Command {
    std::string targetID;
    std::string anchor;
    float time = 0;
};

struct ShakeCamera : Command {
    std::vector<std::string> layers;
    float amountX = 0, amountY = 0;
    float time = 0;
};

struct CameraColor : Command {
    std::vector<std::string> layers;
    float r = 1, g = 1, b = 1;
    float saturation = 1;
    float time = 0;
};

struct Particles : Command {
    std::string path;      // particle bundle
    std::string atlasPath; // its atlas
    std::string emitter;
    std::string layer;
    float x = 0, y = 0;
    float scale = 1;
    float rotation = 0; // degrees
};

struct Video : Command {
    std::string path; // video asset
    std::string layer;
};

} // namespace narravel::player::commands::scene2d
