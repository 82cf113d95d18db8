/*
 * Reaches a component's transform, world and destruction through its entity; the getters need one,
 * while Destroy without one does nothing.
 */
#include "platform/core/component.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::platform {

Component::~Component() = default;

Transform& Component::GetTransform() const { return entity_->GetTransform(); }

World& Component::GetWorld() const { return entity_->GetWorld(); }

void Component::Destroy() {
    if (entity_) entity_->GetWorld().Destroy(this);
}

} // namespace narravel::platform
