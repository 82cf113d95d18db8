/*
 * Walks a skeleton's slots in draw order and passes the geometry of each visible attachment to
 * callbacks. BuildSkeletonMesh uses the walk to feed tinted triangles and clip ranges into a mesh
 * builder, while SkeletonBounds uses the same walk to measure positions. Both read the bones as
 * last posed, so world transforms must be current before either is called.
 */
#include "platform/skeletal/spine/spine_skeleton_mesh.h"

#include <algorithm>

#include "platform/skeletal/spine/spine_vertices.h"

namespace narravel::platform::spine {

namespace {

// Two triangles sharing the diagonal 0-2, for corners in the order RegionWorldVertices writes
// them.
constexpr uint32_t kQuad[] = {0, 1, 2, 2, 3, 0};

// Calls draw(slot, attachment, positions, uvs, triangles) for every visible region and mesh, and
// clip(polygon or empty) where clipping starts and ends.
template <class Draw, class Clip> void Walk(const Skeleton& skeleton, Draw draw, Clip clip) {
    std::vector<Vector2> positions, uvs;
    // Slot indexes are never negative, so -2 matches no slot and means that no clip is open.
    int clipEnd = -2;
    const auto& slots = skeleton.slots();
    for (int index : skeleton.drawOrder()) {
        const Slot& slot = slots[size_t(index)];
        const Attachment* a = slot.attachment;
        // A slot on an inactive bone is treated as if it had no attachment.
        bool visible = a && skeleton.bones()[size_t(slot.bone)].active;
        if (visible && a->kind == AttachmentKind::Clipping) {
            ComputeWorldVertices(skeleton, slot, *a, positions);
            clip(std::span<const Vector2>(positions));
            clipEnd = a->endSlot;
        } else if (visible && a->kind == AttachmentKind::Region) {
            Vector2 p[4], uv[4];
            RegionWorldVertices(skeleton.bones()[size_t(slot.bone)], *a, p);
            RegionUVs(skeleton.data(), *a, uv);
            draw(slot, *a, std::span<const Vector2>(p, 4), std::span<const Vector2>(uv, 4),
                 std::span<const uint32_t>(kQuad));
        } else if (visible && a->kind == AttachmentKind::Mesh && !a->triangles.empty()) {
            ComputeWorldVertices(skeleton, slot, *a, positions);
            draw(slot, *a, std::span<const Vector2>(positions), std::span<const Vector2>(a->uvs),
                 std::span<const uint32_t>(a->triangles));
        }
        // Tested after the slot is handled and even when it is hidden, so the end slot itself is
        // still clipped and an invisible one still closes the clip. With endSlot 7, slot 7 is
        // clipped and the slot drawn after it is not.
        if (index == clipEnd) {
            clip(std::span<const Vector2>());
            clipEnd = -2;
        }
    }
}

} // namespace

void BuildSkeletonMesh(const Skeleton& skeleton, skeletal::SkeletalMeshBuilder& builder) {
    builder.Begin();
    const SpineAtlas* atlas = skeleton.data().atlas.get();
    Walk(
        skeleton,
        [&](const Slot& slot, const Attachment& a, auto positions, auto uvs, auto triangles) {
            // A missing atlas or a page index out of range gives a null page; the geometry is
            // added all the same.
            const skeletal::AtlasPage* page = atlas && a.page >= 0 && size_t(a.page) < atlas->pages().size()
                                                  ? &atlas->pages()[size_t(a.page)]
                                                  : nullptr;
            Color color = skeleton.color * slot.color * a.color;
            // Only slots with a dark colour take the two-colour path; the rest stay one-colour.
            if (slot.data->hasDark)
                builder.Add(positions, uvs, triangles, color, slot.dark, page, slot.data->blendMode);
            else
                builder.Add(positions, uvs, triangles, color, page, slot.data->blendMode);
        },
        [&](std::span<const Vector2> polygon) {
            if (polygon.empty())
                builder.EndClip();
            else
                builder.StartClip(polygon);
        });
}

bool SkeletonBounds(const Skeleton& skeleton, Vector2& min, Vector2& max) {
    bool any = false;
    // Starts as an inside-out box so that the first point sets both corners. When the result is
    // false, these extreme values are what the caller gets back.
    min = {1e30f, 1e30f};
    max = {-1e30f, -1e30f};
    // Clipping is ignored here, so the box also covers parts that a clip would cut away.
    Walk(
        skeleton,
        [&](const Slot&, const Attachment&, std::span<const Vector2> positions, auto, auto) {
            for (Vector2 p : positions) {
                min = {std::min(min.x, p.x), std::min(min.y, p.y)};
                max = {std::max(max.x, p.x), std::max(max.y, p.y)};
                any = true;
            }
        },
        [](std::span<const Vector2>) {});
    return any;
}

} // namespace narravel::platform::spine
