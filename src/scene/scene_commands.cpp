// The scene commands on the story timeline: what Scene2D::Apply schedules for each command, what each
// entry does when it fires, and the placement of objects and of the camera rig.
//
// Every entry finds its object by id when it fires (objects are made hidden by ApplyAll before playback),
// so an entry whose object is gone does nothing. Entries carry the command's id, except the end-of-span
// events of timed moves and colour changes. A command of at most 0.001 s (below 0.001 s for object
// transitions) acts at once.
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/story_timeline.h"
#include "platform/core/log.h"
#include "scene/anchor_node.h"
#include "scene/object_transition_contract.h"
#include "scene/particles_contract.h"
#include "scene/scene_2d.h"
#include "scene/video_contract.h"

namespace narravel::player {

namespace cmd = commands::scene2d;
using scene2dnodes::AnchorNode;
using scene2dnodes::GroupNode;
using Id = StoryTimeline::EventId;

namespace {

constexpr float kInstant = 0.001f;
constexpr float kPi = 3.1415927f;

// denorm_min is the smallest positive float, so this is true for zero and every negative scale and
// false for 0.0001. Camera scales have to pass it because LerpScale takes their logarithm.
bool TooSmall(float s) { return s < std::numeric_limits<float>::denorm_min(); }

platform::Color Opaque(float r, float g, float b) { return {r, g, b, 1}; }

} // namespace

// Wraps a per-object step as a timeline callback. The id is looked up on each call and no
// SceneObject pointer is kept, so a span whose object disappears halfway simply stops having an
// effect. The closure shares ownership of the command, which therefore lives as long as the entry.
// Steps may still meet an object with a null root and test for it where they use it. Camera,
// particle and video entries have no object to look up and call lifetime_.Guard themselves.
template <class C, class F> auto Scene2D::ObjectStep(const std::shared_ptr<const C>& c, F&& step) const {
    return lifetime_.Guard([this, c, step = std::forward<F>(step)](float t) {
        if (SceneObject* o = GetObject(c->objectID)) step(*o, t);
    });
}

// Placement -------------------------------------------------------------------------------------------------

Scene2D::Placement Scene2D::ResolveMove(const cmd::MoveObject& command) const {
    // The handlers take the base command, so the variant is sorted out here, each time a step
    // runs. An unknown variant gives a default Placement, not an error.
    if (auto* xy = dynamic_cast<const cmd::MoveObjectXY*>(&command)) return {xy->x, xy->y, xy->scale};
    if (auto* id = dynamic_cast<const cmd::MoveObjectID*>(&command))
        return ResolveObjectTarget(id->targetID, id->anchor);
    return {};
}

// Works like the object version, except that an id target goes through ResolveCameraTarget, whose
// x and y are offsets from the scene centre. The values of an XY command are used as they stand,
// so they must already be such offsets.
Scene2D::Placement Scene2D::ResolveMove(const cmd::MoveCamera& command) const {
    if (auto* xy = dynamic_cast<const cmd::MoveCameraXY*>(&command)) return {xy->x, xy->y, xy->scale};
    // A MoveCameraIDS takes the same path; its scale is not read.
    if (auto* id = dynamic_cast<const cmd::MoveCameraID*>(&command))
        return ResolveCameraTarget(id->targetID, id->anchor);
    return {};
}

namespace {

// The anchor named `anchor` in the target's tree and the rig's transform for the anchor's layer, when both
// exist.
bool FindAnchor(const SceneObject& target, const std::string& anchor, AnchorNode::Node*& node,
                platform::Transform*& layerTransform) {
    node = dynamic_cast<AnchorNode::Node*>(target.root->FindNode(anchor));
    if (!node) return false;
    // The layer transforms are looked up on the parent of the target's root. A root without a
    // parent, or a rig without that layer, makes the lookup fail even though node is already set,
    // so callers must go by the result and not by the pointer.
    GroupNode* rig = target.root->Parent();
    layerTransform = rig ? rig->TryGetLayerTransform(node->GetLayer()) : nullptr;
    return layerTransform != nullptr;
}

// Goes to world space and back into the layer's own space, which takes out the position and scale
// the layer has at the moment. Otherwise a camera move aimed at an anchor would read its own last
// movement as part of the target.
platform::Vector2 AnchorInRigSpace(AnchorNode::Node& node, const platform::Transform& layerTransform) {
    platform::Vector2 w = node.GetWorldPosition();
    platform::Vector3 local = layerTransform.InverseTransformPoint({w.x, w.y, 0});
    return {local.x, local.y};
}

} // namespace

// Gives the place and scale that put an object on its target: those of the anchor or, when the
// anchor can't be resolved, those of the target's root. The scales multiply, so a root at 2 with
// an anchor at 0.5 gives 1. A missing target gives a default Placement, which callers apply like
// any other.
Scene2D::Placement Scene2D::ResolveObjectTarget(const std::string& targetId, const std::string& anchor) const {
    SceneObject* target = GetObject(targetId);
    if (!target || !target->root) return {};
    AnchorNode::Node* node = nullptr;
    platform::Transform* layerTransform = nullptr;
    if (FindAnchor(*target, anchor, node, layerTransform)) {
        platform::Vector2 p = AnchorInRigSpace(*node, *layerTransform);
        return {p.x, p.y, target->root->GetScaleY() * node->GetScaleY()};
    }
    platform::Vector2 p = target->root->GetPosition();
    return {p.x, p.y, target->root->GetScaleY()};
}

Scene2D::Placement Scene2D::ResolveCameraTarget(const std::string& targetId, const std::string& anchor) const {
    SceneObject* target = GetObject(targetId);
    if (!target || !target->root) return {};
    // Camera positions are measured from the scene centre, so it is subtracted from both results
    // below: in a scene 1920 wide, a target at x = 1200 gives 240. The halves are integer
    // divisions, done before the cast.
    const float cx = static_cast<float>(sceneWidth / 2), cy = static_cast<float>(sceneHeight / 2);
    AnchorNode::Node* node = nullptr;
    platform::Transform* layerTransform = nullptr;
    if (FindAnchor(*target, anchor, node, layerTransform)) {
        platform::Vector2 p = AnchorInRigSpace(*node, *layerTransform);
        // Dividing by the layer's scale takes the current zoom out of the anchor's world scale. An
        // anchor of scale 1.5 in a layer at scale 2 has world scale 3, and 3 / 2 gives 1.5 back.
        // The sign is dropped because SetCamera refuses negative scales.
        float layerScale = layerTransform->LossyScale().x;
        // A degenerate layer scale would give an infinite zoom; keep the scale unchanged instead.
        float s = layerScale == 0 ? 1 : std::fabs(node->GetWorldScale() / layerScale);
        return {p.x - cx, p.y - cy, s};
    }
    platform::Vector2 p = target->root->GetPosition();
    return {p.x - cx, p.y - cy, target->root->GetScaleY()};
}

// Solves for the rig position that shows the scene point centre + xy in the middle of the view at
// zoom s. With width 1000, x = 100 and s = 2 it gives -500 - 200 = -700, and scene point 600 then
// lands at -700 + 2 * 600 = 500, the middle. At s = 1 the result is just -xy.
platform::Vector2 Scene2D::CameraRigPosition(platform::Vector2 xy, float s, int width, int height) {
    return {0.5f * (1 - s) * static_cast<float>(width) - xy.x * s,
            0.5f * (1 - s) * static_cast<float>(height) - xy.y * s};
}

// Moves the rig only. It leaves cameraMove_ alone, so callers that complete a movement must record
// it there themselves. A scale of zero or below leaves the rig as it is.
void Scene2D::SetCamera(platform::Vector2 xy, float s) {
    if (TooSmall(s) || !cameraRig_) return;
    cameraRig_->SetPosition(CameraRigPosition(xy, s, sceneWidth, sceneHeight));
    cameraRig_->SetScaleY(s);
}

// Gives the zoom s and the position fraction u for time t. Nearly equal scales take plain linear
// steps, since the division by s1 - s0 at the end breaks down as the two meet. Both scales must be
// above zero for log10; LerpCamera checks that first.
void Scene2D::LerpScale(float s0, float s1, float t, float& s, float& u) {
    if (std::fabs(s0 - s1) < 0.01f) {
        s = s0 + (s1 - s0) * t;
        u = t;
        return;
    }
    // Zooming geometrically keeps the apparent zoom speed even; u follows the zoom so that the point
    // under the view's centre moves in step with it.
    float l0 = std::log10(s0), l1 = std::log10(s1);
    s = std::pow(10.0f, l0 + (l1 - l0) * t);
    // d runs the zoom backwards, from s1 at t = 0 to s0 at t = 1, which takes u from 0 to 1.
    // Zooming from 1 to 4, t = 0.5 gives s = 2, d = 2 and u = (4 - 2) / 3 = 0.67. Zooming in, the
    // position runs ahead of the time; zooming out from 4 to 1 it lags, with u = 0.33.
    float d = std::pow(10.0f, l1 + (l0 - l1) * t);
    u = (s1 - d) / (s1 - s0);
}

// Computes each step from the fixed start and end, so steps can be skipped or repeated without
// drift. A bad scale at either end skips the step.
void Scene2D::LerpCamera(platform::Vector2 xy0, float s0, platform::Vector2 xy1, float s1, float t) {
    if (TooSmall(s0) || TooSmall(s1) || !cameraRig_) return;
    float s = 1, u = 0;
    LerpScale(s0, s1, t, s, u);
    SetCamera({xy0.x + (xy1.x - xy0.x) * u, xy0.y + (xy1.y - xy0.y) * u}, s);
}

// Shaders are looked up once per name and shared, but each call makes a new Material, so
// parameters set for one transition don't reach another using the same shader. Null means that the
// shader was not found; ChooseObjectTransition then tries the fade.
std::shared_ptr<platform::Material> Scene2D::CreateMaterial(const std::string& shaderName) {
    if (!shaderCache_) shaderCache_.emplace();
    auto it = shaderCache_->find(shaderName);
    std::shared_ptr<platform::Shader> shader;
    if (it != shaderCache_->end()) {
        shader = it->second;
    } else {
        shader = platform::Shader::Find(shaderName);
        (*shaderCache_)[shaderName] = shader; // a miss is remembered too
    }
    return shader ? std::make_shared<platform::Material>(shader) : nullptr;
}

// Shifts an object part of the way out of the scene. dx and dy are signed fractions, 0 meaning in
// place, and ox and oy are distances in scene pixels to which the object's own size is added, so
// that at a full 1 the object has moved by its whole extent as well. Without a camera, or with a
// zero view size that would be divided by, nothing moves.
void Scene2D::PopObject(SceneObject& object, float dx, float dy, float ox, float oy) {
    platform::Camera* camera = mainCamera.Get();
    if (!object.root || !camera || camera->orthographicSize == 0) return;
    platform::Bounds bounds;
    object.root->GetBounds(bounds);
    platform::Vector3 b = bounds.size();
    // Turns the size of the bounds into scene pixels. A scene 1080 high and an orthographicSize of
    // 5 give 108, so bounds 2 wide count as 216 pixels. A PopLeft object at x = 300 then starts at
    // an offset of -(300 + 216) = -516.
    float k = static_cast<float>(sceneHeight) / (2 * camera->orthographicSize);
    object.root->SetOffset(dx * (ox + k * b.x), dy * (oy + k * b.y));
}

// Apply -----------------------------------------------------------------------------------------------------

bool Scene2D::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
    // Comes before the checks, so the source is passed on even when the command is then refused.
    // The checks refuse everything until both layers and descriptions are set.
    UseSource(assets);
    if (!command || !layerDescriptions_ || !descriptions_) return false;
    return handlers_.Apply(*this, timeline, command, assets);
}

// MoveObject and MoveCamera are registered by their base types, and ResolveMove tells their
// variants apart later. Particles and videos have a preload handler besides the one that schedules
// them, while AddObject and SetObjectVars have theirs in objectPreparation_. A new command type
// needs its own line here.
void Scene2D::RegisterCommandHandlers() {
    handlers_.On<cmd::AddObject>(&Scene2D::ApplyAddObject);
    handlers_.On<cmd::SetObjectVars>(&Scene2D::ApplySetObjectVars);
    handlers_.On<cmd::RemoveObject>(&Scene2D::ApplyRemoveObject);
    handlers_.On<cmd::MoveObject>(&Scene2D::ApplyMoveObject);
    handlers_.On<cmd::FollowObject>(&Scene2D::ApplyFollowObject);
    handlers_.On<cmd::FlipObject>(&Scene2D::ApplyFlipObject);
    handlers_.On<cmd::PushObjectFront>(&Scene2D::ApplyPushObjectFront);
    handlers_.On<cmd::SetObjectColor>(&Scene2D::ApplySetObjectColor);
    handlers_.On<cmd::ObjectTransition>(&Scene2D::ApplyObjectTransition);
    handlers_.On<cmd::AnimateObject>(&Scene2D::ApplyAnimateObject);
    handlers_.On<cmd::SetObjectClickable>(&Scene2D::ApplySetObjectClickable);
    handlers_.On<cmd::MoveCamera>(&Scene2D::ApplyMoveCamera);
    handlers_.On<cmd::CameraFollow>(&Scene2D::ApplyCameraFollow);
    handlers_.On<cmd::ShakeCamera>(&Scene2D::ApplyShakeCamera);
    handlers_.On<cmd::CameraColor>(&Scene2D::ApplyCameraColor);
    handlers_.On<cmd::Particles>(&Scene2D::ApplyParticles);
    handlers_.On<cmd::Video>(&Scene2D::ApplyVideo);
    handlers_.OnPreload<cmd::Particles>(&Scene2D::PreloadParticles);
    handlers_.OnPreload<cmd::Video>(&Scene2D::PreloadVideo);
    objectPreparation_.On<cmd::AddObject>(&Scene2D::PrepareAddObject);
    objectPreparation_.On<cmd::SetObjectVars>(&Scene2D::PrepareSetObjectVars);
}

bool Scene2D::ApplyAddObject(StoryTimeline& timeline, const std::shared_ptr<const cmd::AddObject>& c,
                             AssetSource& assets) {
    // The event fires later, so the source is captured as a pointer with its serial, and
    // LiveSource compares serials before the pointer is used. A pointer alone would not do, as a
    // new source can be allocated at the address of a freed one. Of all the handlers, this one
    // alone passes a condition to the timeline.
    const BatchRef source{&assets, assets.Serial()};
    timeline.AddEvent(c->id, c->condition, c->startTime,
                      ObjectStep(c, [this, c, source](SceneObject& o, float) { AddStep(o, *c, source); }));
    return true;
}

bool Scene2D::ApplySetObjectVars(StoryTimeline& timeline, const std::shared_ptr<const cmd::SetObjectVars>& c,
                                 AssetSource& assets) {
    const BatchRef source{&assets, assets.Serial()};
    timeline.AddEvent(c->id, c->startTime,
                      ObjectStep(c, [this, c, source](SceneObject& o, float) { VariablesStep(o, *c, source); }));
    return true;
}

bool Scene2D::ApplyRemoveObject(StoryTimeline& timeline, const std::shared_ptr<const cmd::RemoveObject>& c,
                                AssetSource&) {
    // Removing only hides. The object stays in the table with its tree, so a later AddObject for
    // the same id finds it and can use its nodes again.
    timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [](SceneObject& o, float) { o.SetActive(false); }));
    return true;
}

bool Scene2D::ApplyMoveObject(StoryTimeline& timeline, const std::shared_ptr<const cmd::MoveObject>& c, AssetSource&) {
    if (c->time <= kInstant) {
        timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [this, c](SceneObject& o, float) {
                              if (!o.root) return;
                              Placement p = ResolveMove(*c);
                              o.root->SetPosition({p.x, p.y});
                              o.root->SetScaleY(p.scale);
                              // o.move has to follow the root, because the next timed move starts
                              // from this record and not from the root's position.
                              o.move.x = p.x, o.move.y = p.y, o.move.scale = p.scale;
                          }));
        return true;
    }
    // Each step is worked out from the fixed start in o.move and from a target resolved anew, so
    // steps don't add up and a moving target is tracked. From x = 100 to x = 300, t = 0.25 gives
    // 150.
    timeline.AddLerp(c->id, c->startTime, c->time, c->easing,
                     ObjectStep(c,
                                [this, c](SceneObject& o, float t) {
                                    if (!o.root) return;
                                    Placement p = ResolveMove(*c);
                                    const auto& m = o.move;
                                    o.root->SetPosition({m.x + (p.x - m.x) * t, m.y + (p.y - m.y) * t});
                                    o.root->SetScaleY(m.scale + (p.scale - m.scale) * t);
                                }),
                     0);
    // The start record advances only when the span is over. Advancing it in the steps would make
    // each one begin at the previous result, and the move would run ahead of its easing.
    timeline.AddEvent(Id(), c->startTime + c->time, ObjectStep(c, [this, c](SceneObject& o, float) {
                          Placement p = ResolveMove(*c);
                          o.move.x = p.x, o.move.y = p.y, o.move.scale = p.scale;
                      }));
    return true;
}

bool Scene2D::ApplyFollowObject(StoryTimeline& timeline, const std::shared_ptr<const cmd::FollowObject>& c,
                                AssetSource&) {
    // Puts the object on its target at each step, without using t. o.move is written every time,
    // so a move that comes after the follow carries on from the last followed place. The last
    // argument is 1 where object moves pass 0, as this step reads positions which those moves
    // write.
    timeline.AddLerp(c->id, c->startTime, c->time,
                     ObjectStep(c,
                                [this, c](SceneObject& o, float) {
                                    if (!o.root) return;
                                    Placement p = ResolveObjectTarget(c->targetID, c->anchor);
                                    o.root->SetPosition({p.x, p.y});
                                    o.root->SetScaleY(p.scale);
                                    o.move.x = p.x, o.move.y = p.y, o.move.scale = p.scale;
                                }),
                     1);
    return true;
}

bool Scene2D::ApplyFlipObject(StoryTimeline& timeline, const std::shared_ptr<const cmd::FlipObject>& c, AssetSource&) {
    // Toggles whatever state the object has, so two flips cancel out and the outcome depends on
    // what has played before.
    timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [](SceneObject& o, float) {
                          if (o.root) o.root->SetFlipX(!o.root->GetFlipX());
                      }));
    return true;
}

bool Scene2D::ApplyPushObjectFront(StoryTimeline& timeline, const std::shared_ptr<const cmd::PushObjectFront>& c,
                                   AssetSource&) {
    timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [this](SceneObject& o, float) {
                          // With five objects in the table this stores 5, which is above the
                          // positions 0 to 4. The order is set first because UpdateDrawOrder works
                          // from it.
                          o.order = static_cast<int>(objects_->size());
                          UpdateDrawOrder();
                      }));
    return true;
}

bool Scene2D::ApplySetObjectColor(StoryTimeline& timeline, const std::shared_ptr<const cmd::SetObjectColor>& c,
                                  AssetSource&) {
    if (c->time <= kInstant) {
        timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [this, c](SceneObject& o, float) {
                              // The starting values are set together with the shown ones;
                              // otherwise a later timed change would fade from an older colour.
                              o.colour = o.fromColour = Opaque(c->r, c->g, c->b);
                              o.saturation = o.fromSaturation = c->saturation;
                              ApplyColor(o);
                          }));
        return true;
    }
    timeline.AddLerp(c->id, c->startTime, c->time,
                     ObjectStep(c,
                                [this, c](SceneObject& o, float t) {
                                    // Without the clamp, a t beyond the range would carry the
                                    // saturation past its target: from 1 to 0, t = 1.1 would give
                                    // -0.1.
                                    t = std::clamp(t, 0.0f, 1.0f);
                                    o.colour = platform::Color::Lerp(o.fromColour, Opaque(c->r, c->g, c->b), t);
                                    o.saturation = o.fromSaturation + (c->saturation - o.fromSaturation) * t;
                                    ApplyColor(o);
                                }),
                     0);
    // Makes the target the start of the next change. The shown colour is left as the last step set
    // it.
    timeline.AddEvent(Id(), c->startTime + c->time, ObjectStep(c, [c](SceneObject& o, float) {
                          o.fromColour = Opaque(c->r, c->g, c->b);
                          o.fromSaturation = c->saturation;
                      }));
    return true;
}

bool Scene2D::ApplyObjectTransition(StoryTimeline& timeline, const std::shared_ptr<const cmd::ObjectTransition>& c,
                                    AssetSource&) {
    ScheduleObjectTransition(timeline, c);
    return true;
}

bool Scene2D::ApplyAnimateObject(StoryTimeline& timeline, const std::shared_ptr<const cmd::AnimateObject>& c,
                                 AssetSource&) {
    if (c->time <= kInstant) {
        // The animation gets -1 here instead of the span's t, so whatever handles Animate must
        // accept a value below 0.
        timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [c](SceneObject& o, float) {
                              if (o.root) o.root->Animate(c->animation, -1);
                          }));
    } else {
        timeline.AddLerp(c->id, c->startTime, c->time,
                         ObjectStep(c,
                                    [c](SceneObject& o, float t) {
                                        if (o.root) o.root->Animate(c->animation, t);
                                    }),
                         0);
    }
    return true;
}

bool Scene2D::ApplySetObjectClickable(StoryTimeline& timeline, const std::shared_ptr<const cmd::SetObjectClickable>& c,
                                      AssetSource&) {
    timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [c](SceneObject& o, float) {
                          // An empty target names no command: the object is not clickable.
                          if (c->nextID.empty())
                              o.clickNextID.reset();
                          else
                              o.clickNextID = c->nextID;
                      }));
    return true;
}

bool Scene2D::ApplyMoveCamera(StoryTimeline& timeline, const std::shared_ptr<const cmd::MoveCamera>& c, AssetSource&) {
    if (c->time <= kInstant) {
        timeline.AddEvent(c->id, c->startTime, lifetime_.Guard([this, c](float) {
            Placement p = ResolveMove(*c);
            SetCamera({p.x, p.y}, p.scale);
            // cameraMove_ is for the camera what o.move is for an object: the start of the next
            // timed move.
            cameraMove_ = p;
        }));
        return true;
    }
    // A move aimed at an object passes 16, above the 0 and 1 of object moves and follows, since it
    // reads positions which those steps write. A move to fixed coordinates depends on no object
    // and keeps 0.
    const int order = dynamic_cast<const cmd::MoveCameraID*>(c.get()) ? 16 : 0;
    timeline.AddLerp(c->id, c->startTime, c->time, c->easing, lifetime_.Guard([this, c](float t) {
        Placement p = ResolveMove(*c);
        LerpCamera({cameraMove_.x, cameraMove_.y}, cameraMove_.scale, {p.x, p.y}, p.scale, t);
    }),
                     order);
    // The target is resolved once more, so the next move starts from where the target stands at
    // the end of this one and not from where it stood at the beginning.
    timeline.AddEvent(Id(), c->startTime + c->time,
                      lifetime_.Guard([this, c](float) { cameraMove_ = ResolveMove(*c); }));
    return true;
}

bool Scene2D::ApplyCameraFollow(StoryTimeline& timeline, const std::shared_ptr<const cmd::CameraFollow>& c,
                                AssetSource&) {
    // Sets the camera straight onto the target at each step, with no smoothing and without using
    // t. Recording cameraMove_ each time lets a later move start where the follow stopped.
    timeline.AddLerp(c->id, c->startTime, c->time, lifetime_.Guard([this, c](float) {
        Placement p = ResolveCameraTarget(c->targetID, c->anchor);
        SetCamera({p.x, p.y}, p.scale);
        cameraMove_ = p;
    }),
                     16);
    return true;
}

bool Scene2D::ApplyShakeCamera(StoryTimeline& timeline, const std::shared_ptr<const cmd::ShakeCamera>& c,
                               AssetSource&) {
    // Draws new random offsets at each step and scales them by 1 - t. With amountX = 20 they reach
    // 20 either way at the start, 5 at t = 0.75 and 0 at t = 1. They go to the listed layers and
    // not into cameraMove_, so the start of the next camera move is not disturbed.
    timeline.AddLerp(c->id, c->startTime, c->time, lifetime_.Guard([this, c](float t) {
        if (!cameraRig_) return;
        float dx = platform::Random::Range(-c->amountX, c->amountX);
        float dy = platform::Random::Range(-c->amountY, c->amountY);
        cameraRig_->ShakeLayers(c->layers, {(1 - t) * dx, (1 - t) * dy});
    }),
                     17);
    return true;
}

bool Scene2D::ApplyCameraColor(StoryTimeline& timeline, const std::shared_ptr<const cmd::CameraColor>& c,
                               AssetSource&) {
    if (c->time <= kInstant) {
        timeline.AddEvent(c->id, c->startTime, lifetime_.Guard([this, c](float) { CameraColorStep(*c, 1, true); }));
        return true;
    }
    timeline.AddLerp(c->id, c->startTime, c->time,
                     lifetime_.Guard([this, c](float t) { CameraColorStep(*c, t, false); }), 0);
    // Only the listed layers get new starting values, so a later change that covers more layers
    // fades each one from its own last colour.
    timeline.AddEvent(Id(), c->startTime + c->time, lifetime_.Guard([this, c](float) {
        for (auto& layer : layers_) {
            if (std::find(c->layers.begin(), c->layers.end(), layer->Name()) == c->layers.end()) continue;
            layer->fromColour = Opaque(c->r, c->g, c->b);
            layer->fromSaturation = c->saturation;
        }
    }));
    return true;
}

bool Scene2D::ApplyParticles(StoryTimeline& timeline, const std::shared_ptr<const cmd::Particles>& c,
                             AssetSource& assets) {
    const BatchRef source{&assets, assets.Serial()};
    // The id is made now and captured, not made when the event fires. An entry that fires a second
    // time therefore finds its object, and ParticlesStep returns without spawning another effect.
    // ApplyVideo does the same.
    std::string particleId = "particle_" + Command::NewId();
    timeline.AddEvent(c->id, c->startTime,
                      lifetime_.Guard([this, c, particleId, source](float) { ParticlesStep(*c, particleId, source); }));
    return true;
}

bool Scene2D::ApplyVideo(StoryTimeline& timeline, const std::shared_ptr<const cmd::Video>& c, AssetSource& assets) {
    const BatchRef source{&assets, assets.Serial()};
    std::string videoId = "video_" + Command::NewId();
    timeline.AddEvent(c->id, c->startTime,
                      lifetime_.Guard([this, c, videoId, source](float) { VideoStep(*c, videoId, source); }));
    return true;
}

// Object steps ----------------------------------------------------------------------------------------------

AssetSource* Scene2D::LiveSource(BatchRef captured) const {
    // Only the latest list's source is known to be alive (the engine keeps it for the playing list); a
    // step of an older list that still fires builds without assets rather than through a freed batch.
    return captured.serial == lastAssets_ ? captured.source : nullptr;
}

void Scene2D::AddStep(SceneObject& o, const cmd::AddObject& command, BatchRef batch) {
    AssetSource* assets = LiveSource(batch);
    if (!o.root) return;
    NodeDescriptionPtr description = GetDescription(command.descriptionID);
    // An id that is not in the table still builds something, with a MissingDescription in its
    // place. That is a new object each time, so the comparison below sees a change and the old
    // tree is released.
    if (!description) description = std::make_shared<MissingDescription>(command.descriptionID);
    // Compares pointers, not contents. With the same description the old nodes are kept, and
    // BuildTree finds them again by id.
    if (description != o.description) {
        o.Release();
        o.description = description;
    }
    o.root->SetActive(true);
    o.root->ResetTransform();
    // The move record goes back together with the transform. Left alone, it would make the next
    // timed move start from where the object's previous appearance ended.
    o.move.x = 0, o.move.y = 0, o.move.scale = 1;
    o.order = static_cast<int>(objects_->size());
    UpdateDrawOrder();
    // Values from an earlier appearance must go before the tree is built, because they take part
    // in choosing its children.
    o.variables.clear();
    BuildTree(assets, description, o.root, o.variables);
    // Depth and colour follow BuildTree, since it may just have created nodes that have neither
    // yet.
    UpdateZORder(o.root, objectZSpacing);
    o.colour = o.fromColour = platform::Color::White();
    o.saturation = o.fromSaturation = 1;
    ApplyColor(o);
    o.root->SetVariables(o.variables);
    o.clickNextID.reset();
}

void Scene2D::VariablesStep(SceneObject& o, const cmd::SetObjectVars& command, BatchRef batch) {
    AssetSource* assets = LiveSource(batch);
    if (!o.root) return;
    // Merges instead of replacing: if a = 1 and b = 2 are held, a command with b = 3 leaves a = 1
    // and b = 3.
    for (const auto& [name, value] : command.variables)
        o.variables[name] = value;
    o.root->SetVariables(o.variables);
    // The same description can expand to other children under the new values. Nodes that no longer
    // occur are hidden, and those that return are shown again. An object without a description is
    // left as it is, as BuildTree returns at once.
    BuildTree(assets, o.description, o.root, o.variables);
    UpdateZORder(o.root, objectZSpacing);
    ApplyColor(o);
}

// Serves both forms of CameraColor. An instant change also stores the target as the next start; in
// a span the start must stay fixed, or each step would fade from the one before, and the end event
// moves it on.
void Scene2D::CameraColorStep(const cmd::CameraColor& command, float t, bool instant) {
    t = std::clamp(t, 0.0f, 1.0f);
    const platform::Color target = Opaque(command.r, command.g, command.b);
    for (auto& layer : layers_) {
        if (std::find(command.layers.begin(), command.layers.end(), layer->Name()) == command.layers.end()) continue;
        if (instant) {
            layer->colour = layer->fromColour = target;
            layer->saturation = layer->fromSaturation = command.saturation;
        } else {
            layer->colour = platform::Color::Lerp(layer->fromColour, target, t);
            layer->saturation = layer->fromSaturation + (command.saturation - layer->fromSaturation) * t;
        }
        ApplyColor(*layer);
    }
}

void Scene2D::ParticlesStep(const cmd::Particles& command, const std::string& particleId, BatchRef batch) {
    AssetSource* assets = LiveSource(batch);
    // Whatever can be tested without an object is tested before CreateObject, so a missing source
    // or bundle adds nothing to the table. Unlike a video, an effect is not attempted without
    // assets.
    if (GetObject(particleId) || !particles_ || !assets) return;
    std::shared_ptr<ParticlesContract::Bundle> bundle = particles_->GetBundle(*assets, command.path, command.atlasPath);
    if (!bundle) return;
    SceneObject& o = CreateObject(particleId);
    platform::Transform* parent = o.root ? o.root->GetOrAdd(command.layer) : nullptr;
    if (!parent) return;
    std::shared_ptr<ParticlesContract::Effect> effect = bundle->Spawn(command.emitter, *parent);
    if (!effect) return;
    effect->SetX(command.x);
    effect->SetY(command.y);
    effect->SetScale(command.scale);
    // Turns degrees into radians: 90 becomes 90 * 3.1415927 / 180 = 1.5708.
    effect->SetRotation(command.rotation * kPi / 180);
    particles_->CreateNode(particleId, *o.root, effect, command.layer);
    o.order = static_cast<int>(objects_->size());
    UpdateDrawOrder();
    ApplyColor(o); // only the new object's colour inputs changed
}

void Scene2D::VideoStep(const cmd::Video& command, const std::string& videoId, BatchRef batch) {
    AssetSource* assets = LiveSource(batch);
    if (GetObject(videoId)) return;
    SceneObject& o = CreateObject(videoId);
    if (!o.root || !o.root->GetOrAdd(command.layer) || !video_) return;
    // The placement follows the scene size at the time the event fires: 1920 x 1080 gives x = 960
    // and h = 1080.
    VideoContract::Placement placement;
    placement.path = command.path;
    placement.layer = command.layer;
    placement.loop = false;
    placement.x = static_cast<float>(sceneWidth / 2);
    placement.y = 0;
    placement.w = 0;
    placement.h = static_cast<float>(sceneHeight);
    // Takes the same path as a described object, but with a description made on the spot and no
    // variables. assets is null here when the step belongs to an older list.
    BuildTree(assets, video_->MakeDescription(placement), o.root, Variables{});
    UpdateZORder(o.root, objectZSpacing);
    o.order = static_cast<int>(objects_->size());
    UpdateDrawOrder();
    ApplyColor(o); // only the new object's colour inputs changed
}

// Object transitions ----------------------------------------------------------------------------------------

void Scene2D::ScheduleObjectTransition(StoryTimeline& timeline, const std::shared_ptr<const cmd::ObjectTransition>& c) {
    if (c->time < kInstant) {
        const bool out = c->outTransition;
        timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [out](SceneObject& o, float) { o.SetActive(!out); }));
        return;
    }
    // The effect is chosen when the command is scheduled, so one material serves the whole span. A
    // transform acts on the object itself; anything else is drawn through an imposter, and its
    // material can be null if the fade shader is missing too.
    ObjectTransitionEffect effect = ChooseObjectTransition(c->type);
    if (effect.transform)
        ScheduleTransformTransition(timeline, c, std::move(effect.transform));
    else
        ScheduleImposterTransition(timeline, c, std::move(effect.material));
}

// Gives a transform or a material, not both. A transform takes p = 0 as fully out and p = 1 as in
// place, whichever way the transition runs; ScheduleTransformTransition reverses the time for an
// out transition. The transforms use o.root untested because that caller has tested it.
Scene2D::ObjectTransitionEffect Scene2D::ChooseObjectTransition(cmd::ObjectTransition::Type type) {
    using Type = cmd::ObjectTransition::Type;
    ObjectTransitionEffect effect;
    auto wipe = [this](platform::Vector4 direction) {
        auto m = CreateMaterial("ObjectTransition/Wipe");
        if (m) m->SetVector("_direction", direction);
        return m;
    };
    switch (type) {
    case Type::Blur:
        effect.material = CreateMaterial("ObjectTransition/Blur");
        break;
    case Type::Flip:
        // Only the width changes; m.y is kept. The sine opens fast and settles slowly: p = 1/3
        // gives 0.5, p = 0.5 gives 0.71 and p = 1 the full width.
        effect.transform = [](SceneObject& o, float p) {
            platform::Vector2 m = o.root->GetScaleMultiplier();
            o.root->SetScaleMultiplier({std::sin(std::fabs(p) * kPi / 2), m.y});
        };
        break;
    case Type::PopBottom:
        // At p = 0 the object is shifted by its own height with no distance added; at p = 1 the
        // offset is 0.
        effect.transform = [this](SceneObject& o, float p) { PopObject(o, 0, p - 1, 0, 0); };
        break;
    case Type::PopLeft:
        effect.transform = [this](SceneObject& o, float p) { PopObject(o, p - 1, 0, o.root->GetPositionX(), 0); };
        break;
    case Type::PopRight:
        // Measures to the right edge: in a scene 1920 wide, an object at x = 300 that is 216 wide
        // starts 1620 + 216 = 1836 to the right.
        effect.transform = [this](SceneObject& o, float p) {
            PopObject(o, 1 - p, 0, static_cast<float>(sceneWidth) - o.root->GetPositionX(), 0);
        };
        break;
    case Type::WipeBottom:
        effect.material = wipe({0, 1, 0, 0});
        break;
    case Type::WipeLeft:
        effect.material = wipe({1, 0, 0, 0});
        break;
    case Type::WipeRight:
        effect.material = wipe({-1, 0, 0, 0});
        break;
    default:
        break;
    }
    // A fade, and any transition whose own shader is missing, plays the default object fade.
    if (!effect.transform && !effect.material && objectFadeShader)
        effect.material = std::make_shared<platform::Material>(objectFadeShader);
    return effect;
}

void Scene2D::ScheduleTransformTransition(StoryTimeline& timeline,
                                          const std::shared_ptr<const cmd::ObjectTransition>& c,
                                          ObjectTransform transform) {
    const bool out = c->outTransition;
    // An in transition usually meets a hidden object, which has to be shown for its steps to be
    // seen.
    timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [](SceneObject& o, float) { o.SetActive(true); }));
    timeline.AddLerp(c->id, c->startTime, c->time,
                     ObjectStep(c,
                                [transform, out](SceneObject& o, float t) {
                                    // Going out plays the same effect backwards: t = 0.25 gives p
                                    // = 0.75.
                                    if (o.root) transform(o, out ? 1 - t : t);
                                }),
                     0);
    // An in transition needs no end event, as its object is already active.
    if (out)
        timeline.AddEvent(c->id, c->startTime + c->time,
                          ObjectStep(c, [](SceneObject& o, float) { o.SetActive(false); }));
}

void Scene2D::ScheduleImposterTransition(StoryTimeline& timeline, const std::shared_ptr<const cmd::ObjectTransition>& c,
                                         std::shared_ptr<platform::Material> material) {
    const bool out = c->outTransition;
    timeline.AddEvent(c->id, c->startTime, ObjectStep(c, [this, c, material](SceneObject& o, float) {
                          // An imposter left from a transition that has not ended is released
                          // before a new one takes its place, so an object holds one at most.
                          if (o.imposter) {
                              o.imposter->Release();
                              o.imposter.reset();
                          }
                          o.SetActive(true); // to be captured
                          // The capture has to come between showing the object and hiding it:
                          // hidden, it could not be captured, and left visible it would be drawn
                          // together with its imposter.
                          if (transitions_)
                              o.imposter =
                                  transitions_->CreateImposter(c->objectID, o, material, imposterRenderCamera.Get());
                          // Without an imposter the object itself stays on screen until the end of the span.
                          if (o.imposter) o.SetActive(false);
                      }));
    timeline.AddLerp(c->id, c->startTime, c->time,
                     ObjectStep(c,
                                [out](SceneObject& o, float t) {
                                    if (o.imposter) o.imposter->SetProgress(out ? 1 - t : t);
                                }),
                     0);
    // With an imposter, the object has been hidden during the span and comes back only for an in
    // transition. Without one, it has been visible all along, so only an out transition has
    // anything left to do.
    timeline.AddEvent(c->id, c->startTime + c->time, ObjectStep(c, [out](SceneObject& o, float) {
                          if (o.imposter) {
                              o.imposter->Release();
                              o.imposter.reset();
                              if (!out) o.SetActive(true);
                          } else if (out) {
                              o.SetActive(false);
                          }
                      }));
}

} // namespace narravel::player
