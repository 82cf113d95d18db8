// The touch interactions of the DragonBones node: grabbing, dragging and twisting bones, and the springs
// that bring them back to rest.
//
// The pointer is taken into the display object's local space (y up). Bone positions are in armature space
// (y down) and are mapped into the same local space before they are compared with the pointer; bone
// offsets stay in armature space, so the pointer's upward movement is subtracted from an offset's y.
#include <algorithm>
#include <cmath>

#include "nodes/skeletal/dragonbones_node.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "scene/scene_2d.h"

namespace narravel::player::scene2dnodes {
namespace {

namespace db = platform::dragonbones;

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// The wobble values of an interaction apply once per step of this length, so another length would
// change how fast every spring settles.
constexpr float kSpringStep = 1.0f / 60.0f;

#if defined(__ANDROID__) || defined(NARRAVEL_TOUCH_INPUT)
constexpr bool kTouchInput = true;
#else
constexpr bool kTouchInput = false;
#endif

// Brings an angle into the range from -pi to pi. fmod keeps the sign of its first argument, hence
// the two cases: 4 gives 0.858 and then -2.283, while -4 gives -0.858 and then 2.283.
float NormalizeAngle(float a) {
    float b = std::fmod(a + kPi, kTwoPi);
    return b >= 0 ? b - kPi : b + kPi;
}

// Takes the sine and cosine rather than the angle; passing the negated sine turns the vector back.
platform::Vector2 Rotate(platform::Vector2 v, float sa, float ca) { return {v.x * ca - v.y * sa, v.x * sa + v.y * ca}; }

platform::Vector2 LocalPosition(const db::Bone& bone) { return db::Armature::ToLocal({bone.globalX, bone.globalY}); }

} // namespace

// Leaves interactionStates_ null when the description has no list, but makes it an empty list when
// there is no armature. The states hold bare pointers to the armature's bones, so they must not
// outlive that armature.
void DragonbonesNode::Node::BuildInteractionStates() {
    if (!description_->interactions) return;
    db::Armature* a = armature();
    auto& states = interactionStates_.emplace();
    if (!a) return;
    for (const auto& interaction : *description_->interactions) {
        db::Bone* bone = a->GetBone(interaction.bone);
        if (!bone) continue;
        // Grabbing and dragging work along the parent bone's axes; a root bone has none.
        if (bone->parent < 0) {
            platform::Log::Warning("DragonBones: interaction bone \"" + interaction.bone +
                                   "\" has no parent bone; skipped");
            continue;
        }
        InteractionState state;
        state.bone = bone;
        // Shares the description's element rather than copying it.
        state.interaction = std::shared_ptr<const Description::Interaction>(description_, &interaction);
        states.push_back(std::move(state));
    }
    // The last interaction of the description is tried first.
    std::reverse(states.begin(), states.end());
}

// Undoing the display object's transform makes pointer distances comparable with the limits and
// radii whatever the node's position and scale. Without a display object the world point is
// returned as it is.
platform::Vector2 DragonbonesNode::Node::PointerToArmature(platform::Vector2 screen) const {
    platform::Vector2 world = Scene2D::ScreenToWorld(screen);
    platform::Entity* o = display_.Get();
    if (!o) return world;
    platform::Vector3 local = o->GetTransform().InverseTransformPoint({world.x, world.y, 0});
    return {local.x, local.y};
}

void DragonbonesNode::Node::RunInputPhase() {
    if (!interactionStates_) return;
    auto& states = *interactionStates_;
    if (kTouchInput) {
        for (int i = 0; i < platform::Input::touchCount(); ++i) {
            platform::Touch touch = platform::Input::GetTouch(i);
            if (touch.phase == platform::TouchPhase::Stationary) continue;
            // After a grab the loop below finds the same state and calls TouchMove with the point
            // just stored, which adds no movement.
            if (touch.phase == platform::TouchPhase::Began) TouchStart(touch.fingerId, touch.position);
            for (InteractionState& state : states) {
                if (state.pointerId != touch.fingerId) continue;
                if (touch.phase == platform::TouchPhase::Ended || touch.phase == platform::TouchPhase::Canceled)
                    state.pointerId = -1;
                else
                    TouchMove(state, touch.position);
                break;
            }
        }
        return;
    }
    const platform::InputState& input = platform::Input::Current();
    const platform::Vector2 mouse = input.mousePosition();
    // Only the press has to fall inside the screen; a bone already held keeps following the mouse
    // beyond the edge.
    if (input.GetMouseButtonDown(0) && mouse.x >= 0 && mouse.y >= 0 && mouse.x < float(input.screenWidth()) &&
        mouse.y < float(input.screenHeight()))
        TouchStart(0, mouse);
    // Comes before the moves, so the mouse movement of the release frame is not applied, and a
    // press and release in one frame leaves nothing held.
    if (input.GetMouseButtonUp(0))
        for (InteractionState& state : states)
            state.pointerId = -1;
    for (InteractionState& state : states)
        TouchMove(state, mouse);
}

// The first free bone in list order that contains the point takes the pointer, and the search ends
// there. Held bones are passed over, so a second finger on the same spot can take the next one.
void DragonbonesNode::Node::TouchStart(int pointerId, platform::Vector2 screen) {
    if (!interactionStates_) return;
    db::Armature* a = armature();
    if (!a) return;
    const platform::Vector2 p = PointerToArmature(screen);
    for (InteractionState& state : *interactionStates_) {
        if (state.pointerId >= 0) continue;
        const Description::Interaction& L = *state.interaction;
        a->bones()[size_t(state.bone->parent)].RefreshGlobal();
        const platform::Vector2 g = LocalPosition(*state.bone);
        bool grabbed = false;
        if (L.interactArea) {
            const auto& r = *L.interactArea;
            // The left and bottom edges belong to the area, the right and top ones do not. A bone
            // at (10, 20) with an area of x 0, y 5, w 8, h 4 is grabbed for x from 6 up to 14 and
            // y from 23 up to 27.
            const float left = g.x + r.x - r.w * 0.5f, bottom = g.y + r.y - r.h * 0.5f;
            grabbed = p.x >= left && p.x < left + r.w && p.y >= bottom && p.y < bottom + r.h;
        }
        // Also tried when the area was missed, so a bone with both can be grabbed in either. With
        // no area and a radius of 0.01 or less it cannot be grabbed at all.
        if (!grabbed && L.interactRadius > 0.01f) {
            const float dx = p.x - g.x, dy = p.y - g.y;
            grabbed = dx * dx + dy * dy < L.interactRadius * L.interactRadius;
        }
        if (!grabbed) continue;
        state.pointerId = pointerId;
        state.lastPointer = p;
        return;
    }
}

void DragonbonesNode::Node::TouchMove(InteractionState& state, platform::Vector2 screen) {
    if (state.pointerId < 0) return;
    db::Armature* a = armature();
    if (!a) return;
    const platform::Vector2 p = PointerToArmature(screen);
    db::Bone& parent = a->bones()[size_t(state.bone->parent)];
    parent.RefreshGlobal();
    db::BoneOffset& o = state.bone->offset;
    const Description::Interaction& L = *state.interaction;
    // At weight 1 the bone takes at most 30% of the pointer's movement.
    const float k = L.weight * 0.3f;
    if (L.limitX > 0.01f || L.limitY > 0.01f) {
        const float theta = parent.globalRotation, c = std::cos(theta), s = std::sin(theta);
        // The limits count along the parent's axes, so the offset is turned into them, changed and
        // clamped there, and turned back afterwards.
        platform::Vector2 uv = Rotate({o.x, o.y}, -s, c);
        // Resistance grows with the offset. With limitX 10 and weight 1, a pointer step of 10
        // moves a bone at rest by 3, but one already at 5 by only 1.5. A zero limit gives factor
        // 0, which avoids the division and locks that axis. Limits must not be negative, as
        // std::clamp needs ordered bounds.
        const float fx = L.limitX > 0 ? 1 - std::fabs(uv.x / L.limitX) : 0;
        const float fy = L.limitY > 0 ? 1 - std::fabs(uv.y / L.limitY) : 0;
        uv.x += fx * (p.x - state.lastPointer.x) * k;
        uv.y -= fy * (p.y - state.lastPointer.y) * k;
        uv.x = std::clamp(uv.x, -L.limitX, L.limitX);
        uv.y = std::clamp(uv.y, -L.limitY, L.limitY);
        const platform::Vector2 back = Rotate(uv, s, c);
        o.x = back.x;
        o.y = back.y;
    }
    if (L.limitR > 0.01f) {
        const platform::Vector2 g = LocalPosition(*state.bone);
        // Both angles are measured from straight below the bone and grow counter-clockwise. A
        // pointer going from below to the right gives a0 = 0 and a1 = pi/2; the difference is
        // subtracted because armature space has y down.
        const float a1 = std::atan2(p.x - g.x, -(p.y - g.y));
        const float a0 = std::atan2(state.lastPointer.x - g.x, -(state.lastPointer.y - g.y));
        const float rho = L.limitR * kPi / 180;
        // When the pointer passes above the bone the angle jumps: from -3.1 to 3.1 the difference
        // is 6.2, which at weight 1 and no rotation normalizes to about 0.083. Clamping first
        // would throw the bone to its limit.
        o.rotation = std::clamp(NormalizeAngle(o.rotation - L.weight * (a1 - a0)), -rho, rho);
    }
    state.lastPointer = p;
    RefreshPose();
}

void DragonbonesNode::Node::RunSpringPhase(float dt) {
    if (!interactionStates_) return;
    // A NaN, infinite or negative time would otherwise stay in the accumulator and upset later
    // frames.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    bool moved = false;
    for (InteractionState& state : *interactionStates_) {
        // A held bone gathers no spring time and its velocity stays as it was, to be used again
        // after release.
        if (state.pointerId >= 0) continue;
        const Description::Interaction& L = *state.interaction;
        db::BoneOffset& o = state.bone->offset;
        // The cap of one second bounds the work after a long pause to about sixty steps. What is
        // left over waits for the next call: 0.04 s runs two steps and keeps about 0.0067 s.
        state.accumulator += std::min(dt, 1.0f);
        while (state.accumulator > kSpringStep) {
            const float f = L.wobbleFactor, s = L.wobbleSpeed;
            // The velocity changes first and the offset then moves by the new value. With factor
            // 0.91 and speed 0.06, an offset of 10 at rest goes to 9.4 (velocity -0.6), then to
            // 8.29 (velocity -1.11).
            state.velocity[0] = state.velocity[0] * f - o.x * s;
            state.velocity[1] = state.velocity[1] * f - o.y * s;
            state.velocity[2] = state.velocity[2] * f - o.rotation * s;
            o.x += state.velocity[0];
            o.y += state.velocity[1];
            o.rotation += state.velocity[2];
            state.accumulator -= kSpringStep;
            moved = true;
        }
    }
    // One rebuild serves all the bones, and a call too short for a step skips it.
    if (moved) RefreshPose();
}

void DragonbonesNode::Node::RefreshPose() {
    db::ArmatureDisplay* d = display();
    if (!d || !d->armature()) return;
    // The bones must be brought up to date before the mesh is rebuilt, or the new offsets would
    // not show.
    d->armature()->UpdateWorldTransform();
    d->RebuildMesh();
}

} // namespace narravel::player::scene2dnodes
