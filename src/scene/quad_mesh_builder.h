#pragma once
// QuadMeshBuilder: the textured rectangle a node draws a picture on. Vertices bottom-left, bottom-right,
// top-left, top-right around the pivot (a fraction of the size: (0, 0) puts the bottom-left corner at the
// origin, (0.5, 0.5) centres it); uvs from uvMin to uvMax in the same order (uvMin.x > uvMax.x mirrors);
// triangles (0, 2, 1) and (2, 3, 1). Nothing is refused: a zero size gives a degenerate quad.
#include <memory>

#include "platform/core/math.h"
#include "platform/gfx/mesh.h"

namespace narravel::player {

class QuadMeshBuilder {
public:
    static std::shared_ptr<platform::Mesh> CreateQuad(float width, float height);
    static std::shared_ptr<platform::Mesh> CreateQuad(float width, float height, platform::Vector2 pivot);
    static std::shared_ptr<platform::Mesh> CreateQuad(float width, float height, platform::Vector2 pivot,
                                                      platform::Vector2 uvMin, platform::Vector2 uvMax);
};

} // namespace narravel::player
