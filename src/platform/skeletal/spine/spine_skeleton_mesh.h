#pragma once
// Turns a posed skeleton into draw data: every visible slot's region or mesh, in draw order, tinted by
// skeleton, slot and attachment colours (and the slot's dark colour where it has one), clipped by clipping
// attachments up to their end slot.
#include "platform/skeletal/skeletal_mesh_builder.h"
#include "platform/skeletal/spine/spine_skeleton.h"

namespace narravel::platform::spine {

void BuildSkeletonMesh(const Skeleton& skeleton, skeletal::SkeletalMeshBuilder& builder);

// The box around every region and mesh as posed (skeleton space); false when nothing is drawn.
bool SkeletonBounds(const Skeleton& skeleton, Vector2& min, Vector2& max);

} // namespace narravel::platform::spine
