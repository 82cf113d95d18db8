#pragma once
// ObjectRootNode: the head of a scene object's node tree, a child of the scene's camera rig. On top of a
// group's placement it carries an offset (added to the applied position; used to push an object out of
// view by its own size) and a per-axis scale multiplier (applied after flip).
#include <string>

#include "scene/transform_node.h"

namespace narravel::player {

class ObjectRootNode : public scene2dnodes::GroupNode {
public:
    ObjectRootNode(std::string name, scene2dnodes::GroupNode* parent);

    // Also clears the offset and the multiplier; the layer objects take the cleared values at the next
    // position or scale application.
    void ResetTransform() override;
    void SetOffset(float x, float y);
    platform::Vector3 GetOffset() const { return offset_; }
    platform::Vector2 GetScaleMultiplier() const { return scaleMultiplier_; }
    void SetScaleMultiplier(platform::Vector2 multiplier);

protected:
    void ApplyPosition() override;
    void ApplyScale() override;

private:
    platform::Vector2 scaleMultiplier_{1, 1};
    platform::Vector3 offset_{};
};

} // namespace narravel::player
