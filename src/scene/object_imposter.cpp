#include "scene/object_imposter.h"

#include <algorithm>

#include "scene/render_texture_budget.h"

namespace narravel::player {

void ObjectImposter::SetProgress(float t) {
    if (!materials) return;
    t = std::clamp(t, 0.0f, 1.0f);
    for (auto& m : *materials)
        if (m) m->SetFloat(progressPropertyId, t);
}

void ObjectImposter::SetDepth(float z) {
    if (node) node->SetDepth(z);
}

void ObjectImposter::Release() {
    if (node) {
        node->Release();
        // The node is the rig's child; dropping it there frees it.
        if (scene2dnodes::GroupNode* parent = node->Parent())
            parent->RemoveChild(node);
        else
            delete node; // a parentless node belongs to the imposter
        node = nullptr;
    }
    for (auto& t : textures)
        RenderTextureBudget::Release(t);
    textures.clear();
}

} // namespace narravel::player
