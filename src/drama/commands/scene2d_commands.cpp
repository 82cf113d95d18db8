#include "drama/commands/scene2d_commands.h"

#include "drama/commands/command_records.h"

namespace narravel::player::commands {

namespace scene2d {

std::shared_ptr<Command> ObjectTransition::LegacyFix() {
    if (type == Type::FadeOut) {
        type = Type::Fade;
        outTransition = true;
    } else if (type == Type::FadeIn) {
        type = Type::Fade;
    }
    return shared_from_this();
}

} // namespace scene2d

void RegisterScene2DCommandRecords(drama::RecordRegistry& reg) {
    using namespace scene2d;
    NARRAVEL_RECORD_ENUM(reg, ObjectTransition::Type, "Type", FadeIn, FadeOut, Fade, Blur, Flip, PopBottom, PopLeft,
                         PopRight, WipeBottom, WipeLeft, WipeRight);

#define NARRAVEL_SCENE2D_(Type, Base, ...)                                                                             \
    NARRAVEL_RECORD_DERIVED(reg, Type, Base, "Narravel.Player.Commands.Scene2D." #Type __VA_OPT__(, ) __VA_ARGS__)
    NARRAVEL_SCENE2D_(AddObject, Command, objectID, descriptionID, condition);
    NARRAVEL_SCENE2D_(RemoveObject, Command, objectID);
    NARRAVEL_SCENE2D_(MoveObject, Command, objectID, time, easing);
    NARRAVEL_SCENE2D_(MoveObjectXY, MoveObject, x, y, scale);
    NARRAVEL_SCENE2D_(MoveObjectID, MoveObject, targetID, anchor);
    NARRAVEL_SCENE2D_(FollowObject, Command, objectID, targetID, anchor, time);
    NARRAVEL_SCENE2D_(AnimateObject, Command, objectID, animation, time);
    NARRAVEL_SCENE2D_(SetObjectVars, Command, objectID, variables);
    NARRAVEL_SCENE2D_(SetObjectColor, Command, objectID, r, g, b, saturation, time);
    NARRAVEL_SCENE2D_(FlipObject, Command, objectID);
    NARRAVEL_SCENE2D_(PushObjectFront, Command, objectID);
    NARRAVEL_SCENE2D_(ObjectTransition, Command, objectID, time, type, outTransition);
    NARRAVEL_SCENE2D_(SetObjectClickable, Command, objectID, nextID);
    NARRAVEL_SCENE2D_(MoveCamera, Command, time, easing);
    NARRAVEL_SCENE2D_(MoveCameraXY, MoveCamera, x, y, scale);
    NARRAVEL_SCENE2D_(MoveCameraID, MoveCamera, targetID, anchor);
    NARRAVEL_SCENE2D_(MoveCameraIDS, MoveCameraID, scale);
    NARRAVEL_SCENE2D_(CameraFollow, Command, targetID, anchor, time);
    NARRAVEL_SCENE2D_(ShakeCamera, Command, layers, amountX, amountY, time);
    NARRAVEL_SCENE2D_(CameraColor, Command, layers, r, g, b, saturation, time);
    NARRAVEL_SCENE2D_(Particles, Command, path, atlasPath, emitter, layer, x, y, scale, rotation);
    NARRAVEL_SCENE2D_(Video, Command, path, layer);
#undef NARRAVEL_SCENE2D_
}

} // namespace narravel::player::commands
