#pragma once
// DragonbonesNode: the node kind that shows a DragonBones character (a skeleton JSON and atlas JSON files
// with PNG pages) in a scene layer.
//
// Preload asks the batch for the data (DragonBonesDataLoader keyed by the skeleton path plus the atlas
// paths; the batch keeps the three most recently used for the next preparation). Create builds one
// armature from it with its own page materials and puts its display object under the layer. The runtime
// node answers the scene's node operations (depth, visibility, layer tint and saturation, timed animation,
// bounds, a pixel-accurate hit test, layers, per-frame update, release), bends the bones listed as
// interactions under the reader's pointer (they spring back when let go), and offers bone positions, slot
// display choices and skin replacement to the anchor, skin, variants and tags kinds.
//
// Nothing advances an armature except the node's own calls: Update (endless animations), Animate (timed
// poses), HitTest and ApplySkin.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nodes/skeletal/dragonbones_data_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/gfx/material.h"
#include "platform/gfx/shader.h"
#include "platform/skeletal/dragonbones/armature_display.h"
#include "platform/skeletal/dragonbones/dragonbones_factory.h"
#include "resources/asset_loader.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

class DragonbonesNode : public NodeKind<DragonbonesNode> {
public:
    using DragonBonesData = scene2dnodes::DragonBonesData;
    using Materials = std::vector<std::shared_ptr<platform::Material>>;

    struct Description : SceneGraph::NodeDescription {
        // A bone the reader can drag (within limitX/limitY along its parent's axes, armature units) and
        // twist (within limitR degrees either way); it springs back when let go.
        struct Interaction {
            struct Area {
                float x = 0, y = 0; // centre, from the bone's position
                float w = 0, h = 0;
            };
            std::string bone; // must have a parent bone
            float limitX = 0, limitY = 0;
            float limitR = 0;
            float wobbleFactor = 0.91f; // damping of the spring velocity per step
            float wobbleSpeed = 0.06f;  // pull back to rest per step
            float weight = 1;
            float interactRadius = 0;
            std::optional<Area> interactArea;
            bool drawBorder = false; // read with the scene data; unused
        };

        std::string path;                    // the skeleton JSON
        std::vector<std::string> atlasPaths; // empty (or an empty first): derived from path
        std::optional<std::string> armature; // none: the first armature; "": none at all
        std::optional<std::string> layer;
        std::optional<std::string> animation; // started (t = -1) when the node is made
        std::optional<std::vector<Interaction>> interactions;
    };

    static constexpr int32_t dataRetainCount = 3;
    static constexpr const char* kDefaultShader = "Skeletal/Default";

    class Node : public SceneGraph::Node {
    public:
        // One grabbable bone's state (the offset the spring pulls back is the bone's own).
        struct InteractionState {
            platform::dragonbones::Bone* bone = nullptr;
            float velocity[3] = {0, 0, 0}; // x, y, rotation
            float accumulator = 0;
            std::shared_ptr<const Description::Interaction> interaction;
            int pointerId = -1; // -1: free
            platform::Vector2 lastPointer;
        };

        Node(GroupNode* parent, platform::Entity* display, Materials materials,
             std::shared_ptr<const Description> description);
        ~Node() override;

        void SetDepth(float z) override;
        void SetActive(bool active) override;
        void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override;
        // t < 0 plays the animation its own number of times (0: endless); 0 <= t <= 1 poses one play at
        // that fraction; "" stops every animation.
        void Animate(const std::string& animation, float t) override;
        bool GetBounds(platform::Bounds& box) override;
        // True on a drawn (alpha > 0) pixel of the armature.
        bool HitTest(platform::Vector2 worldPoint) override;
        std::optional<std::vector<std::string>> GetLayers() override;
        void Update(float dt) override;
        void Release() override;

        // The engine render layer of the display object and everything below it.
        void SetLayer(int renderLayer);
        // World (x, y) of a bone; (0, 0) when the armature has no such bone.
        platform::Vector2 GetBonePosition(const std::string& bone);
        // Slot name -> its display names in the armature's default skin; null when there is no default
        // skin. Built once.
        const std::map<std::string, std::vector<std::string>>* GetSlotDisplays();
        // Shows the named display of a slot from the next Update (a name the slot lacks hides it).
        void SetSlotDisplay(const std::string& slot, const std::string& display);
        // Puts the default skin of another skeleton (with its own atlases) on the armature. The skin's
        // materials stay with the node until another skin is applied or the node is released; applying
        // the data that is already on does nothing.
        void ApplySkin(const std::shared_ptr<const DragonBonesData>& skin);

        const std::optional<std::string>& layer() const { return layer_; }
        platform::dragonbones::Armature* armature() const;
        platform::dragonbones::ArmatureDisplay* display() const;
        platform::Entity* displayObject() const { return display_.Get(); }
        // The state the last Animate started, while the runtime still plays it (null once stopped).
        platform::dragonbones::AnimationState* animationState() const;
        const Materials& materials() const { return materials_; }
        const Materials& skinMaterials() const { return skinMaterials_; }
        bool saturationEnabled() const { return saturationEnabled_; }
        const std::optional<std::vector<InteractionState>>& interactionStates() const { return interactionStates_; }
        std::optional<std::vector<InteractionState>>& interactionStates() { return interactionStates_; }
        const Description& description() const { return *description_; }

        // The steps of Update after the time phase, open for tests.
        void RunInputPhase();
        void RunSpringPhase(float dt);
        void TouchStart(int pointerId, platform::Vector2 screen);
        void TouchMove(InteractionState& state, platform::Vector2 screen);

    private:
        void BuildInteractionStates();
        void ApplyPendingDisplays();
        // Redraws the bones the interactions moved (they show without advancing the animation).
        void RefreshPose();
        // Armature-local point (armature space, y down) under a screen position.
        platform::Vector2 PointerToArmature(platform::Vector2 screen) const;
        void AdvanceArmature(float dt);

        platform::Ref<platform::Entity> display_;
        Materials materials_;
        Materials skinMaterials_;
        std::shared_ptr<const DragonBonesData> appliedSkin_;
        std::shared_ptr<const platform::dragonbones::DragonBonesData> skinData_;
        std::vector<std::shared_ptr<const platform::dragonbones::TextureAtlasData>> baseAtlases_;
        std::optional<platform::Color> tint_;
        float saturation_ = 1;
        std::shared_ptr<const Description> description_;
        platform::dragonbones::AnimationState* animationState_ = nullptr;
        std::optional<std::string> layer_;
        std::optional<std::map<std::string, std::vector<std::string>>> slotDisplays_;
        bool saturationEnabled_ = false;
        bool displaysDirty_ = false;
        bool freePlay_ = false; // the state was started with t < 0
        std::map<std::string, std::string> pendingDisplays_;
        std::optional<std::vector<InteractionState>> interactionStates_;
    };

    // Set by the scene's set-up; every atlas material is made with it (Skeletal/Default when none).
    std::shared_ptr<platform::Shader> _shader;

    // The runtime's registry that Create and ApplySkin register their temporary data in.
    static platform::dragonbones::DragonBonesFactory& Factory();
    // One material per atlas (registered under dataName), made with shader and the atlas's page. On an
    // atlas that cannot be read, everything made so far is destroyed and unregistered, and the result is
    // empty.
    static Materials
    CreateMaterials(const std::string& dataName, const std::shared_ptr<platform::Shader>& shader,
                    const std::vector<std::pair<JsonPtr, std::shared_ptr<platform::Texture>>>& atlases);
    static void DestroyMaterials(Materials& materials);

    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    // Throws std::invalid_argument for a description of another kind or a null parent.
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
