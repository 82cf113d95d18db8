#pragma once
// ObjectImposter: the flat picture that stands in for a scene object during an object transition: one
// quad per captured scene layer under its own group node (a child of the camera rig), each drawn with a
// copy of the transition material whose "_k" property is the progress. A default-constructed imposter is
// empty (nothing captured): SetProgress and Release do nothing. The capture itself is made by the object
// transition code, which fills these fields.
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/material.h"
#include "platform/gfx/render_texture.h"
#include "scene/transform_node.h"

namespace narravel::player {

class ObjectImposter {
public:
    ObjectImposter() = default;
    ObjectImposter(const ObjectImposter&) = delete;
    ObjectImposter& operator=(const ObjectImposter&) = delete;

    // Clamps t to [0, 1] and sets the progress of every material.
    void SetProgress(float t);
    void SetDepth(float z);
    // Releases the node (destroying the quads), hands the textures back and empties the list.
    void Release();

    scene2dnodes::GroupNode* node = nullptr; // owned by its parent (the camera rig)
    std::optional<std::vector<std::shared_ptr<platform::Material>>> materials;
    std::vector<std::shared_ptr<platform::RenderTexture>> textures;
    int progressPropertyId = -1;
};

} // namespace narravel::player
