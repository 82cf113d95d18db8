/*
 * Builds a rectangle of four vertices and two triangles; the shorter overloads fill in a
 * bottom-left pivot and the full uv range and pass on to the last one.
 */
#include "scene/quad_mesh_builder.h"

namespace narravel::player {

std::shared_ptr<platform::Mesh> QuadMeshBuilder::CreateQuad(float width, float height) {
    return CreateQuad(width, height, {0, 0});
}

std::shared_ptr<platform::Mesh> QuadMeshBuilder::CreateQuad(float width, float height, platform::Vector2 pivot) {
    return CreateQuad(width, height, pivot, {0, 0}, {1, 1});
}

std::shared_ptr<platform::Mesh> QuadMeshBuilder::CreateQuad(float width, float height, platform::Vector2 pivot,
                                                            platform::Vector2 uvMin, platform::Vector2 uvMax) {
    // A width of 200 with pivot.x 0.25 runs from -50 to 150. The pivot is not clamped, so a value
    // outside 0 to 1 puts the origin outside the quad.
    float x0 = -pivot.x * width, x1 = (1 - pivot.x) * width;
    float y0 = -pivot.y * height, y1 = (1 - pivot.y) * height;
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->SetVertices({{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}});
    mesh->SetUVs({{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}});
    mesh->SetTriangles({0, 2, 1, 2, 3, 1});
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace narravel::player
