#pragma once
// Scene2D: the engine module that owns a chapter's 2D scene: the scene size, the scene layers with their
// camera rig, the table of node descriptions, the scene objects built from them and (through SceneGraph,
// its base) the node factories and the name table.
//
// Manual
// - The app gives it each chapter's scene data, in this order: SetSceneSize(width, height),
//   SetupLayers(layers) (releases every object and layer), SetDescriptions(descriptions).
// - The engine then offers it each prepared command list: Preload requests what the objects' trees and the
//   particle and video commands need; Apply schedules every scene command on the timeline (scene_commands.cpp);
//   ApplyAll makes every object the list adds (hidden), keeps the nodes of objects the list uses again, and
//   resets layer colours and the camera. Timeline steps build, move and recolour the objects as they fire.
// - Draw order: layer i of L (list order) sits at depth spacing * N * (L - i) for N objects; an object of
//   order k at -spacing * k inside it; the leaves of an object share the object's spacing. Smaller z is
//   nearer the camera, so the first layer is farthest back and a higher order is in front.
// - SetDescriptions while objects exist updates them in place where it can and rebuilds the rest after
//   loading, with the engine paused meanwhile (live_description_update.cpp).
// - Taps (OnInput) go to the first active clickable object, in table order, whose tree is hit; it jumps once.
//
// Where the module is stricter than a plain player, each for safety:
// - Timeline steps hold the module weakly: a step that fires after the module is gone does nothing. A
//   step reads assets only through the source of the latest list (told by its serial, never by address);
//   a step of an older list that still fires builds without assets.
// - Particles, video and object-transition imposters reach their real kinds through contract interfaces
//   (particles_contract.h, video_contract.h, object_transition_contract.h); without one installed the
//   command does the part it can.
// - Shake offsets come from platform::Random, whose source tests replace to make shakes reproducible.
//
// Main thread only. Static operations act on Instance(), the first Scene2D constructed; copies made by
// Clone never replace it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "drama/commands/scene2d_commands.h"
#include "engine/command_handlers.h"
#include "engine/engine_module.h"
#include "platform/core/behaviour.h"
#include "platform/core/lifetime.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/statics.h"
#include "platform/core/transform.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/material.h"
#include "platform/gfx/shader.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_graph.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"

namespace narravel::player {

class AssetBatchLoader;
class ParticlesContract;
class VideoContract;
class ObjectTransitionContract;

class Scene2D : public platform::Behaviour,
                public SceneGraph,
                public EngineModule,
                public IModuleFactory,
                public IRenderLayer,
                public IModuleState,
                public IInputHandler {
public:
    using DescriptionTable = tsl::ordered_map<std::string, NodeDescriptionPtr>;
    using ObjectTable = tsl::ordered_map<std::string, std::unique_ptr<SceneObject>>;
    using PreparedObjects = tsl::ordered_map<std::string, PreparedObject>;
    using DragCallback = std::function<void(const std::string& objectId, platform::Vector2 position)>;

    // A captured description table (the table itself, shared, not a copy).
    struct DescriptionsState : EngineHook {
        std::shared_ptr<DescriptionTable> table;
    };

    // An object or camera placement: position in scene pixels and uniform scale.
    struct Placement {
        float x = 0, y = 0;
        float scale = 1;
        bool operator==(const Placement&) const = default;
    };

    Scene2D();
    ~Scene2D() override;
    // For World::Clone only: copies the editor settings; the copy starts without layers or objects.
    Scene2D(const Scene2D& other);
    Scene2D& operator=(const Scene2D&) = delete;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    static Scene2D* Instance() { return instance_; }

    // Editor settings.
    platform::Ref<platform::Transform> layersRoot;        // parent of the layer roots
    float objectZSpacing = 1;                             // depth span of one object
    std::shared_ptr<platform::Shader> objectFadeShader;   // default object transition
    platform::Ref<platform::Camera> mainCamera;           // given to every layer; taps and world points
    platform::Ref<platform::Camera> imposterRenderCamera; // renders objects into their imposters
    platform::Ref<platform::Camera> sceneRenderCamera;    // RenderInto

    // Static operations (on Instance()).
    static void SetSceneSize(int width, int height);
    static void SetupLayers(const std::optional<std::vector<LayerDescription>>& layers);
    // Replaces the description table; with objects present they are brought up to date first. onDone is
    // called exactly once when that has finished (at once when nothing has to load).
    static void SetDescriptions(const std::optional<NodeList>& descriptions, std::function<void()> onDone = {});
    static platform::Vector2 ScreenToWorld(platform::Vector2 screenPoint);
    static void EnableObjectDragging(DragCallback onDragged);

    // Contracts of the node kinds placed by commands (process-wide; the last installed wins; clearing
    // takes effect only for the same object). An installer keeps the token as a member: the contract is
    // cleared when the token goes, so none is left pointing at a destroyed installer.
    static platform::SinkToken InstallParticlesContract(ParticlesContract& contract);
    static platform::SinkToken InstallVideoContract(VideoContract& contract);
    static platform::SinkToken InstallObjectTransitionContract(ObjectTransitionContract& contract);
    static void SetParticlesContract(ParticlesContract* contract);
    static void ClearParticlesContract(ParticlesContract* contract);
    static void SetVideoContract(VideoContract* contract);
    static void ClearVideoContract(VideoContract* contract);
    static void SetObjectTransitionContract(ObjectTransitionContract* contract);
    static void ClearObjectTransitionContract(ObjectTransitionContract* contract);

    // EngineModule.
    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;
    const CommandHandlers* Handlers() const override { return &handlers_; }

    // IModuleFactory.
    EngineModule* Clone(platform::Transform& parent) override;
    // IRenderLayer.
    int GetRenderDepth() override;
    void RenderInto(platform::RenderTexture& target) override;
    void SetVisible(bool visible) override;
    void SetCovered(bool covered) override;
    // IModuleState.
    std::shared_ptr<EngineHook> CaptureState() override;
    void RestoreState(std::shared_ptr<EngineHook> state) override;
    // IInputHandler.
    bool IsInputBlocked() override { return false; }
    bool OnInput(int x, int y, int screenWidth, int screenHeight) override;

    // Inspection and the operations the commands and the live update share.
    SceneObject* GetObject(const std::string& objectId) const;
    NodeDescriptionPtr GetDescription(const std::string& id) const;
    const std::optional<ObjectTable>& Objects() const { return objects_; }
    const std::vector<std::unique_ptr<SceneLayer>>& Layers() const { return layers_; }
    ParallaxCameraRig* CameraRig() const { return cameraRig_.get(); }
    const std::shared_ptr<DescriptionTable>& Descriptions() const { return descriptions_; }
    Placement CameraPlacement() const { return cameraMove_; }

    std::optional<PreparedObjects> PrepareObjects(const CommandList& commands, AssetRequestSink* sink);
    void UpdateDrawOrder();
    static void UpdateZORder(scene2dnodes::GroupNode* root, float spacing);
    void ApplyColor(SceneLayer& layer, SceneObject& object);
    void ApplyColor(SceneLayer& layer);
    void ApplyColor(SceneObject& object);
    void RefreshLayers();

    // Placement of a move command at this moment (object moves and camera moves differ, see the commands).
    Placement ResolveMove(const commands::scene2d::MoveObject& command) const;
    Placement ResolveMove(const commands::scene2d::MoveCamera& command) const;
    Placement ResolveObjectTarget(const std::string& targetId, const std::string& anchor) const;
    Placement ResolveCameraTarget(const std::string& targetId, const std::string& anchor) const;
    // Places the camera rig so that scene point (x, y) at scale s sits at the view's bottom-left.
    void SetCamera(platform::Vector2 xy, float s);
    void LerpCamera(platform::Vector2 xy0, float s0, platform::Vector2 xy1, float s1, float t);
    // The rig placement SetCamera gives, and the (scale, u) LerpCamera uses, for tests of the numbers.
    static platform::Vector2 CameraRigPosition(platform::Vector2 xy, float s, int sceneWidth, int sceneHeight);
    static void LerpScale(float s0, float s1, float t, float& s, float& u);

    // The batch the latest Apply read from, for callers that drive the module without the engine (the
    // engine's batches are shared, so the module holds them itself). The live update loads through it.
    void UseAssets(std::shared_ptr<AssetBatchLoader> batch);

    // Live description update (live_description_update.cpp).
    void LiveUpdateDescriptions(std::function<void()> onFinish);
    static bool PartialUpdate(SceneGraph::Node* node, const NodeDescriptionPtr& oldDescription,
                              const NodeDescriptionPtr& newDescription);
    static bool IsEqual(const NodeDescriptionPtr& a, const NodeDescriptionPtr& b);

    // Forgets the instance and the contracts (the SceneGraph statics have their own reset).
    static void ResetStaticsForTesting();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LiveUpdate;

    void SetupLayersImpl(const std::optional<std::vector<LayerDescription>>& layers);
    void SetDescriptionsImpl(const std::optional<NodeList>& descriptions, std::function<void()> onDone);
    void ReleaseObjects();
    void DropObject(const std::string& objectId);
    SceneObject& CreateObject(const std::string& objectId);
    void UpdateScene(float dt);
    void UpdateDragging();
    platform::Vector2 ScreenToCanvas(platform::Vector2 screenPoint) const;
    std::shared_ptr<AssetBatchLoader> LastBatch() const;
    // What a step keeps of the source its list was prepared with: the pointer is read only while the
    // serial is the latest list's.
    struct BatchRef {
        AssetSource* source;
        uint64_t serial;
    };
    AssetSource* LiveSource(BatchRef captured) const;
    void UseSource(AssetSource& assets);
    std::shared_ptr<platform::Material> CreateMaterial(const std::string& shaderName);
    void PopObject(SceneObject& object, float dx, float dy, float ox, float oy);

    // What PrepareObjects collects in its walk over a list.
    struct ObjectPreparation {
        PreparedObjects objects;
        AssetRequestSink* sink = nullptr; // null: name ids only, nothing requested
        bool complete = true;             // false: the list adds an object before the scene has its data
    };
    void PrepareAddObject(const std::shared_ptr<const commands::scene2d::AddObject>& c, ObjectPreparation& preparation);
    void PrepareSetObjectVars(const std::shared_ptr<const commands::scene2d::SetObjectVars>& c,
                              ObjectPreparation& preparation);
    void PreloadParticles(const std::shared_ptr<const commands::scene2d::Particles>& c, AssetRequestSink& requests);
    void PreloadVideo(const std::shared_ptr<const commands::scene2d::Video>& c, AssetRequestSink& requests);

    // Command scheduling (scene_commands.cpp): one handler per command kind.
    void RegisterCommandHandlers();
    bool ApplyAddObject(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::AddObject>& c,
                        AssetSource& assets);
    bool ApplySetObjectVars(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::SetObjectVars>& c,
                            AssetSource& assets);
    bool ApplyRemoveObject(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::RemoveObject>& c,
                           AssetSource& assets);
    bool ApplyMoveObject(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::MoveObject>& c,
                         AssetSource& assets);
    bool ApplyFollowObject(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::FollowObject>& c,
                           AssetSource& assets);
    bool ApplyFlipObject(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::FlipObject>& c,
                         AssetSource& assets);
    bool ApplyPushObjectFront(StoryTimeline& timeline,
                              const std::shared_ptr<const commands::scene2d::PushObjectFront>& c, AssetSource& assets);
    bool ApplySetObjectColor(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::SetObjectColor>& c,
                             AssetSource& assets);
    bool ApplyObjectTransition(StoryTimeline& timeline,
                               const std::shared_ptr<const commands::scene2d::ObjectTransition>& c,
                               AssetSource& assets);
    bool ApplyAnimateObject(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::AnimateObject>& c,
                            AssetSource& assets);
    bool ApplySetObjectClickable(StoryTimeline& timeline,
                                 const std::shared_ptr<const commands::scene2d::SetObjectClickable>& c,
                                 AssetSource& assets);
    bool ApplyMoveCamera(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::MoveCamera>& c,
                         AssetSource& assets);
    bool ApplyCameraFollow(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::CameraFollow>& c,
                           AssetSource& assets);
    bool ApplyShakeCamera(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::ShakeCamera>& c,
                          AssetSource& assets);
    bool ApplyCameraColor(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::CameraColor>& c,
                          AssetSource& assets);
    bool ApplyParticles(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::Particles>& c,
                        AssetSource& assets);
    bool ApplyVideo(StoryTimeline& timeline, const std::shared_ptr<const commands::scene2d::Video>& c,
                    AssetSource& assets);
    // An object transition: at once (a show or hide), by a transform of the object's root over the span,
    // or through an imposter drawn with a material.
    using ObjectTransform = std::function<void(SceneObject& object, float progress)>;
    struct ObjectTransitionEffect {
        ObjectTransform transform;                    // set: the transform path
        std::shared_ptr<platform::Material> material; // else: the imposter's material (null: none)
    };
    void ScheduleObjectTransition(StoryTimeline& timeline,
                                  const std::shared_ptr<const commands::scene2d::ObjectTransition>& command);
    ObjectTransitionEffect ChooseObjectTransition(commands::scene2d::ObjectTransition::Type type);
    void ScheduleTransformTransition(StoryTimeline& timeline,
                                     const std::shared_ptr<const commands::scene2d::ObjectTransition>& command,
                                     ObjectTransform transform);
    void ScheduleImposterTransition(StoryTimeline& timeline,
                                    const std::shared_ptr<const commands::scene2d::ObjectTransition>& command,
                                    std::shared_ptr<platform::Material> material);
    void AddStep(SceneObject& object, const commands::scene2d::AddObject& command, BatchRef batch);
    void VariablesStep(SceneObject& object, const commands::scene2d::SetObjectVars& command, BatchRef batch);
    void ParticlesStep(const commands::scene2d::Particles& command, const std::string& particleId, BatchRef batch);
    void VideoStep(const commands::scene2d::Video& command, const std::string& videoId, BatchRef batch);
    void CameraColorStep(const commands::scene2d::CameraColor& command, float t, bool end);
    // A guarded step of the object command c names, found when the step fires: step(object, t) runs only
    // while the object exists.
    template <class C, class F> auto ObjectStep(const std::shared_ptr<const C>& c, F&& step) const;

    static inline Scene2D* instance_ = nullptr;
    static inline ParticlesContract* particles_ = nullptr;
    static inline VideoContract* video_ = nullptr;
    static inline ObjectTransitionContract* transitions_ = nullptr;

    std::optional<tsl::ordered_map<std::string, std::shared_ptr<platform::Shader>>> shaderCache_;
    std::optional<ObjectTable> objects_;
    Placement cameraMove_;
    std::shared_ptr<DescriptionTable> descriptions_;
    std::vector<std::unique_ptr<SceneLayer>> layers_;
    std::optional<std::vector<LayerDescription>> layerDescriptions_;
    std::unique_ptr<ParallaxCameraRig> cameraRig_;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool dragEnabled_ = false;
    std::string draggedObjectId_;
    platform::Vector2 dragOffset_{};
    DragCallback onObjectDragged_;
    uint64_t lastAssets_ = 0; // serial of the latest list's source (0: none)
    std::weak_ptr<AssetSource> lastBatch_;
    CommandHandlerTable<Scene2D> handlers_;
    CommandVisitTable<Scene2D, ObjectPreparation&> objectPreparation_;
    // Timeline steps and loads run only while the module lives (copies get their own). Last: ends first.
    platform::Lifetime lifetime_;
};

} // namespace narravel::player
