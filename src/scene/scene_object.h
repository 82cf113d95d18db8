#pragma once
// SceneObject: one object the script added to the scene: its root node (an ObjectRootNode "Object<id>",
// child of the camera rig, which owns it), the description its tree is built from, its variables, its
// draw order, placement, colour and tap target, and the imposter that replaces it during an object
// transition. Release empties the tree but keeps the root node, which the next build walk fills again;
// the scene module removes the root from the rig when it drops the object for good.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drama/commands/scene2d_commands.h"
#include "scene/object_imposter.h"
#include "scene/object_root_node.h"
#include "scene/parallax_camera_rig.h"

namespace narravel::player {

class SceneObject {
public:
    SceneObject(const std::string& objectId, ParallaxCameraRig* rig);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    bool active() const { return root && root->IsActive(); }
    void SetActive(bool active);
    // The root's depth, and the imposter's while there is one.
    void SetDepth(float z);
    void Update(float dt);
    // Releases the tree and the imposter (once); harmless when repeated.
    void Release();

    SceneGraph::Variables variables;
    ObjectRootNode* root = nullptr;
    SceneGraph::NodeDescriptionPtr description;
    int order = 0;
    commands::scene2d::MoveObjectXY move;
    platform::Color colour = platform::Color::White();
    platform::Color fromColour = platform::Color::White();
    float saturation = 1;
    float fromSaturation = 1;
    std::optional<std::string> clickNextID;
    std::unique_ptr<ObjectImposter> imposter;
    std::vector<std::shared_ptr<const commands::scene2d::SetObjectVars>> setVars;

private:
    std::unique_ptr<ObjectRootNode> ownedRoot_; // only when made without a rig
};

} // namespace narravel::player
