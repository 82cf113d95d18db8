/*
 * Shared behaviour of drawn widgets: each ensures its entity has a rectangle, finds its root
 * canvas, hit-tests that rectangle and falls back to one common material.
 */
#include "platform/ui/graphic.h"

#include "platform/core/entity.h"
#include "platform/gfx/shader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {

void Graphic::Awake() { GetOrAddRect(GetEntity()); }

RectTransform& Graphic::rectTransform() const { return GetOrAddRect(GetEntity()); }

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // The climb does not stop at the first canvas, so with nested canvases the outermost wins.
    for (const Entity* e = &GetEntity(); e; e = e->Parent())
        if (auto* c = e->GetComponent<Canvas>()) found = c;
    return found;
}

bool Graphic::RaycastLocal(Vector2 local) const {
    Rect r = rectTransform().rect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

std::shared_ptr<Material> Graphic::DefaultMaterial() const { return DefaultUIMaterial(); }

std::shared_ptr<Material> Graphic::DefaultUIMaterial() {
    static std::shared_ptr<Material> material;
    // A material without a shader is rebuilt on the next call, so the shader lookup is retried.
    if (!material || !material->shader()) {
        auto shader = Shader::Find("UI/Default");
        material = std::make_shared<Material>(shader);
    }
    return material;
}

} // namespace narravel::platform
