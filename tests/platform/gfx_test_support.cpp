/*
 * Builds the quads the renderer tests draw, each on its own entity and with its own new material,
 * so changing one quad's material leaves the others alone.
 */
#include "gfx_test_support.h"

#include "platform/gfx/shader.h"

namespace narravel::test {

platform::QuadRenderer* GfxTest::MakeQuad(const char* name, float x, float y, float w, float h, platform::Color color,
                                          int layer, float z) {
    using namespace platform;
    auto* e = world.CreateEntity(name);
    e->SetLayer(layer);
    e->GetTransform().SetLocalPosition({x, y, z});
    // Scale doubles as size in world units, since the unscaled quad measures one.
    e->GetTransform().SetLocalScale({w, h, 1});
    auto* q = e->AddComponent<QuadRenderer>();
    q->SetTexture(Texture::White());
    q->SetPixelsPerUnit(float(Texture::White()->width())); // one world unit before scaling
    q->SetColor(color);
    q->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Sprites/Default")));
    return q;
}

} // namespace narravel::test
