/*
 * Draws particles in batches by writing their placement, page rectangle and colour into material
 * arrays while the quad vertices stay fixed. UpdateParticles fills buffers_, and its flush step
 * copies them with the current tint into the batch's own material and records a Batch.
 * CollectDrawItems later pairs batches_[i] with batchMaterials_[i], so both must keep the same
 * order. Init has to run first, since without a material nothing is prepared.
 */
#include "particles/shader_uniform_renderer.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace narravel::player::particles {

using namespace platform;

namespace {

constexpr float kQuarterTurn = 1.5707964f;

std::unique_ptr<Mesh> MakeQuadMesh(int quads) {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    vertices.reserve(size_t(quads) * 4);
    uvs.reserve(size_t(quads) * 4);
    indices.reserve(size_t(quads) * 6);
    for (int q = 0; q < quads; ++q) {
        // The z value is the quad's number within the mesh, equal to the array slot its particle
        // is written to.
        float z = float(q);
        vertices.insert(vertices.end(), {{-1, 1, z}, {1, 1, z}, {1, -1, z}, {-1, -1, z}});
        uvs.insert(uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        uint32_t v = uint32_t(4 * q);
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    // Fixed wide bounds, as the vertices say nothing about where the particles are.
    mesh->SetBounds({{0, 0, 0}, {5000, 5000, 5000}});
    return mesh;
}

uint8_t ColorByte(float v) {
    if (!(v > 0)) return 0; // also NaN
    if (v >= 1) return 255;
    return uint8_t(std::nearbyint(v * 255.0f)); // the default rounding mode: halves to even
}

} // namespace

void ShaderUniformRenderer::UniformBuffers::Apply(Material& material) const {
    static const int a = Shader::PropertyToID("_BufferA"), b = Shader::PropertyToID("_BufferB"),
                     c = Shader::PropertyToID("_BufferC");
    material.SetVectorArray(a, bufferA);
    material.SetVectorArray(b, bufferB);
    material.SetVectorArray(c, bufferC);
}

void ShaderUniformRenderer::Init(std::shared_ptr<Texture> atlasTexture) {
    material_ = particle_material::Make(kShaderName, std::move(atlasTexture));
    batchMesh_ = MakeQuadMesh(kBatchSize);
    tailMesh_ = MakeQuadMesh(kBatchSize);
}

float ShaderUniformRenderer::PackColor(Color color) {
    uint32_t packed =
        uint32_t(ColorByte(color.r)) | uint32_t(ColorByte(color.g)) << 8 | uint32_t(ColorByte(color.b)) << 16;
    // 24 bits fit a float exactly. Red and green at 1 with blue at 0 give 255 + 65280 = 65535.
    return float(packed & 0xFFFFFFu);
}

void ShaderUniformRenderer::WriteParticle(const Particle& p, Vector4& a, Vector4& b, Vector4& c) {
    const Vector4& rect = p.sprite->GetRect();
    bool rotated = false;
    b = p.sprite->GetUVRect(p.age, rotated);
    float s = std::sin(p.rotation), k = std::cos(p.rotation);
    // The sprite's centre offset is scaled, then turned around the particle's position. At a
    // quarter turn an offset of (10, 0) moves the centre by (0, 10).
    float ox = rect.z * p.scale.x, oy = rect.w * p.scale.y;
    float cx = p.position.x + k * ox - s * oy, cy = p.position.y + s * ox + k * oy;
    // A frame lying turned in the page has its half sizes swapped here and a quarter turn added to
    // its angle below; the two belong together.
    if (rotated)
        a = {rect.y * p.scale.y, rect.x * p.scale.x, cx, cy};
    else
        a = {rect.x * p.scale.x, rect.y * p.scale.y, cx, cy};
    c = {rotated ? p.rotation + kQuarterTurn : p.rotation, p.BlendWeight(), PackColor(p.color), p.color.a};
}

void ShaderUniformRenderer::UpdateParticles(const ParticleList& particles) {
    batches_.clear();
    preparedFrame_ = GetWorld().FrameCount();
    if (!material_) return;
    size_t count = particles.size();
    // Rounds up: 340 particles need 2 batches, 341 need 3.
    size_t batchCount = (count + kBatchSize - 1) / kBatchSize;
    // The pool only grows, so materials are reused from frame to frame.
    while (batchMaterials_.size() < batchCount)
        batchMaterials_.push_back(std::make_shared<Material>(*material_));
    int slot = 0;
    float z = 0;
    auto flush = [&](Mesh* mesh) {
        Material& m = *batchMaterials_[batches_.size()];
        // The batch copies follow the effect's tint, saturation and keyword.
        m.SetColor(material_->color());
        m.SetFloat("_Saturation", material_->GetFloat("_Saturation"));
        if (saturationKeywordEnabled_) m.EnableKeyword("SATURATION");
        buffers_.Apply(m);
        batches_.push_back({mesh, slot, z});
        z -= 0.001f;
    };
    for (const Particle& p : particles) {
        WriteParticle(p, buffers_.bufferA[size_t(slot)], buffers_.bufferB[size_t(slot)],
                      buffers_.bufferC[size_t(slot)]);
        // The flush step reads slot as the quad count, so the reset to 0 has to follow it.
        if (++slot == kBatchSize) {
            flush(batchMesh_.get());
            slot = 0;
        }
    }
    if (slot >= 1) {
        // Triangles are rebuilt only when the partial count changes; 30 particles take the first
        // 180 indices. Slots past the count may still hold older particles, but no triangle refers
        // to them.
        if (tailQuads_ != slot) {
            const auto& all = batchMesh_->GetTriangles(0);
            tailMesh_->SetTriangles(std::vector<uint32_t>(all.begin(), all.begin() + 6 * slot));
            tailQuads_ = slot;
        }
        flush(tailMesh_.get());
    }
}

void ShaderUniformRenderer::SetActive(bool active) { GetEntity().SetActive(active); }

void ShaderUniformRenderer::SetColor(Color tint, float saturation) {
    // Only the base material changes here; the batches pick it up at the next UpdateParticles.
    if (material_) particle_material::ApplyColor(*material_, tint, saturation, saturationKeywordEnabled_);
}

// Removes the whole entity, not just this component.
void ShaderUniformRenderer::Destroy() { GetWorld().Destroy(&GetEntity()); }

Bounds ShaderUniformRenderer::WorldBounds() const {
    return Bounds{{0, 0, 0}, {5000, 5000, 5000}}.Transformed(GetTransform().LocalToWorldMatrix());
}

void ShaderUniformRenderer::CollectDrawItems(std::vector<DrawItem>& out) {
    if (preparedFrame_ != GetWorld().FrameCount()) return; // nothing stays on screen by itself
    const Transform& t = GetTransform();
    Vector3 p = t.Position();
    Quaternion r = t.Rotation();
    Vector3 s = t.LossyScale();
    for (size_t i = 0; i < batches_.size(); ++i) {
        DrawItem item;
        item.mesh = batches_[i].mesh;
        item.material = batchMaterials_[i].get();
        // The batch's depth step is added in world space, untouched by the entity's rotation and
        // scale.
        Vector3 at{p.x, p.y, p.z + batches_[i].z};
        item.model = Matrix4x4::TRS(at, r, s);
        item.sortingOrder = sortingOrder;
        item.worldCenter = at;
        out.push_back(item);
    }
}

} // namespace narravel::player::particles
