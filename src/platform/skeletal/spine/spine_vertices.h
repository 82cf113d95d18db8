#pragma once
// World-space (skeleton-space) vertices of attachments as posed by their bones and the slot's deform.
#include <vector>

#include "platform/skeletal/spine/spine_skeleton.h"

namespace narravel::platform::spine {

// Mesh, bounding box, clipping and path vertices, one point per vertex.
void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const Attachment& a, std::vector<Vector2>& out);

// The four corners of a region: bottom-left, top-left, top-right, bottom-right of the picture.
void RegionWorldVertices(const Bone& bone, const Attachment& a, Vector2 out[4]);
// Texture coordinates of the same corners.
void RegionUVs(const SkeletonData& data, const Attachment& a, Vector2 out[4]);

} // namespace narravel::platform::spine
