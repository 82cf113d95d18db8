/*
 * Holds the posed form of an armature and turns it into triangles. AdvanceTime lets the animation
 * write local bone values and slot state, then derives world matrices from parent to child,
 * corrects rotations for IK and advances the sub-armatures shown in slots. Walk goes through the
 * slots in draw order and hands their geometry to a visitor; BuildMesh uses it to fill a mesh
 * builder and Bounds to measure. Both read the world matrices as they stand, so these must be
 * updated after a change of pose.
 */
#include "platform/skeletal/dragonbones/dragonbones_armature.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace narravel::platform::dragonbones {

namespace {

// Sub-armatures inside sub-armatures stop here, so data that names itself cannot recurse without end.
constexpr int kMaxDepth = 4;

// The result lies within half a turn either way, so a difference of -340 degrees becomes +20.
float Wrap(float radians) { return std::remainder(radians, 6.2831853f); }
float AngleOf(const Matrix2D& m) { return std::atan2(m.b, m.a); }

} // namespace

void Bone::RefreshGlobal() {
    globalX = world.tx;
    globalY = world.ty;
    globalRotation = AngleOf(world);
}

const DisplayData* Slot::display() const {
    return displayIndex_ >= 0 && size_t(displayIndex_) < displays.size() ? displays[size_t(displayIndex_)].get()
                                                                         : nullptr;
}

Armature::Armature(std::shared_ptr<const ArmatureData> armature, std::shared_ptr<const DragonBonesData> data,
                   std::vector<std::shared_ptr<const TextureAtlasData>> atlases, int depth)
    : data_(std::move(armature)), owner_(std::move(data)), atlases_(std::move(atlases)), depth_(depth),
      animation_(data_.get()) {
    for (const BoneData& b : data_->bones) {
        Bone bone;
        bone.data = &b;
        bone.parent = b.parent;
        bones_.push_back(bone);
    }
    for (const SlotData& s : data_->slots) {
        Slot slot;
        slot.data = &s;
        slot.color = s.color;
        slot.displayIndex_ = -2; // forces the first SetDisplayIndex to build
        slots_.push_back(std::move(slot));
    }
    if (data_->defaultSkin) ReplaceSkin(*data_->defaultSkin, true);
    SetToSetupPose();
}

Bone* Armature::GetBone(std::string_view name) {
    int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

Slot* Armature::GetSlot(std::string_view name) {
    int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[size_t(i)];
}

void Armature::SetAtlases(std::vector<std::shared_ptr<const TextureAtlasData>> atlases) {
    atlases_ = std::move(atlases);
    // Children hold their own copy of the list, so a new one has to be passed down.
    for (Slot& s : slots_)
        if (s.child) s.child->SetAtlases(atlases_);
}

void Armature::SetDisplayIndex(Slot& slot, int index) {
    // Callers cannot reach below -1, which keeps -2 free as the mark for a slot whose display has
    // to be rebuilt.
    index = std::max(-1, index);
    if (index == slot.displayIndex_) return;
    slot.displayIndex_ = index;
    slot.deform.clear();
    slot.child.reset();
    const DisplayData* d = slot.display();
    if (!d || d->type != DisplayType::Armature) return;
    auto childData = owner_ ? owner_->GetArmature(d->path) : nullptr;
    // Children may nest down to depth 3; an armature at that depth gets none, since 3 + 1 >= 4.
    if (!childData || depth_ + 1 >= kMaxDepth || childData == data_) {
        Log::Warning("DragonBones: sub-armature \"" + d->path + "\" is missing or nested too deep");
        return;
    }
    slot.child = std::make_shared<Armature>(childData, owner_, atlases_, depth_ + 1);
    if (!childData->defaultAnimation.empty()) slot.child->animation().Play(childData->defaultAnimation);
}

// Slots the skin does not name lose their displays with isOverride and keep them without it;
// excluded slots are left alone.
void Armature::ReplaceSkin(const SkinData& skin, bool isOverride, const std::vector<std::string>& exclude) {
    for (Slot& s : slots_) {
        if (std::find(exclude.begin(), exclude.end(), s.name()) != exclude.end()) continue;
        const auto* displays = skin.GetDisplays(s.name());
        if (!displays && !isOverride) continue;
        s.displays = displays ? *displays : std::vector<std::shared_ptr<const DisplayData>>{};
        // A slot marked -2 has not been shown yet and takes its setup index; others keep theirs.
        // The mark is then set again, since an unchanged index would return early and leave a
        // child from the old skin.
        int index = s.displayIndex_ < -1 ? s.data->displayIndex : s.displayIndex_;
        s.displayIndex_ = -2;
        SetDisplayIndex(s, index);
    }
}

// An order of the wrong length, such as the empty one from Animation::Apply, gives the slots' own
// order 0, 1, 2 and so on.
void Armature::SetDrawOrder(const std::vector<int>& order) {
    if (order.size() == slots_.size()) {
        drawOrder_ = order;
        return;
    }
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i)
        drawOrder_[i] = int(i);
}

void Armature::SetToSetupPose() {
    animation_.Apply(*this);
    for (Slot& s : slots_)
        SetDisplayIndex(s, s.data->displayIndex);
    UpdateWorldTransform();
}

void Armature::AdvanceTime(float dt) {
    animation_.Advance(dt);
    animation_.Apply(*this);
    UpdateWorldTransform();
    // Children go last, since Apply may have switched displays: a child made in this call is
    // advanced by the same dt.
    for (Slot& s : slots_)
        if (s.child) s.child->AdvanceTime(dt);
}

void Armature::UpdateWorldTransform() {
    UpdateBones();
    if (data_->iks.empty()) return;
    // IK starts from the world positions of the first pass and leaves changed local rotations
    // behind, so the matrices are computed again afterwards.
    ApplyIk();
    UpdateBones();
}

void Armature::UpdateBones() {
    {
        // Needs each parent before its children in the list, because the parent's world matrix is
        // read as already computed in this pass.
        for (Bone& b : bones_) {
            const BoneOffset& o = b.offset;
            Matrix2D local = MakeMatrix(b.x + o.x, b.y + o.y, b.rotation + o.rotation, b.skew + o.skew,
                                        b.scaleX * o.scaleX, b.scaleY * o.scaleY);
            if (b.parent < 0) {
                b.world = local;
            } else {
                Matrix2D parent = bones_[size_t(b.parent)].world;
                // Taken from the full parent matrix before any inheritance is removed: under a
                // parent scaled by 2, a bone at (10, 0) sits 20 away even if its own size does not
                // inherit the scale.
                Vector2 origin = parent.Apply({local.tx, local.ty});
                if (!b.data->inheritScale || !b.data->inheritRotation) {
                    float sx = std::hypot(parent.a, parent.b), sy = std::hypot(parent.c, parent.d);
                    float rot = AngleOf(parent);
                    if (!b.data->inheritScale) sx = sy = 1;
                    if (!b.data->inheritRotation) rot = 0;
                    parent = MakeMatrix(0, 0, rot, 0, sx, sy);
                }
                local.tx = local.ty = 0;
                b.world = parent * local;
                b.world.tx = origin.x;
                b.world.ty = origin.y;
            }
            b.RefreshGlobal();
        }
    }
}

void Armature::ApplyIk() {
    // Turns a bone's local rotation so its x axis points at world point t (by weight w).
    auto aim = [this](Bone& b, Vector2 t, float w) {
        float want = std::atan2(t.y - b.world.ty, t.x - b.world.tx);
        b.rotation += Wrap(want - AngleOf(b.world)) * w;
    };
    for (const IkData& ik : data_->iks) {
        Bone& bone = bones_[size_t(ik.bone)];
        Vector2 target{bones_[size_t(ik.target)].world.tx, bones_[size_t(ik.target)].world.ty};
        if (ik.chain == 0) {
            aim(bone, target, ik.weight);
            continue;
        }
        Bone& parent = bones_[size_t(bone.parent)];
        Vector2 p{parent.world.tx, parent.world.ty}, c{bone.world.tx, bone.world.ty};
        float l1 = (c - p).Length();
        float l2 = bone.data->length * std::hypot(bone.world.a, bone.world.b);
        // Keeps the distance within what the two bones can span: with lengths 3 and 4 it stays
        // between 1.0001 and 6.9999.
        float d = std::clamp((target - p).Length(), std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
        // Law of cosines for the angle at the parent: with l1 = 3, l2 = 4 and d = 5 the cosine is
        // (9 + 25 - 16) / 30 = 0.6, a bend of about 53 degrees.
        float cosine = l1 > 0 && d > 0 ? (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d) : 1;
        float bend = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * (ik.bendPositive ? 1.0f : -1.0f);
        float toTarget = std::atan2(target.y - p.y, target.x - p.x);
        float toChild = std::atan2(c.y - p.y, c.x - p.x);
        parent.rotation += Wrap(toTarget - bend - toChild) * ik.weight;
        // The child has moved with its parent, and aim reads its world position.
        UpdateBones();
        aim(bone, target, ik.weight);
    }
}

template <class Visit> void Armature::Walk(const Matrix2D& parent, Visit& visit) const {
    static constexpr uint32_t kQuad[] = {0, 1, 2, 2, 3, 0};
    std::vector<Vector2> positions, uvs;
    for (int index : drawOrder_) {
        const Slot& slot = slots_[size_t(index)];
        const DisplayData* d = slot.display();
        if (!d) continue;
        Matrix2D m = parent * bones_[size_t(slot.data->bone)].world * d->transform.ToMatrix();
        if (d->type == DisplayType::Armature) {
            if (slot.child) visit.child(*slot.child, m);
            continue;
        }
        const SubTexture* sub = nullptr;
        const TextureAtlasData* atlas = nullptr;
        for (const auto& a : atlases_)
            if ((sub = a->Find(d->path))) {
                atlas = a.get();
                break;
            }
        if (d->type == DisplayType::Image) {
            // An image takes its size from the region and cannot be drawn without one; a mesh has
            // its own vertices and goes on without an atlas.
            if (!sub) continue;
            float w = sub->frameWidth, h = sub->frameHeight;
            // With a frame 100 wide, pivot 0.5, frameX -10 and width 80, x runs from -50 + 10 =
            // -40 to 40.
            float x0 = -d->pivot.x * w - sub->frameX, y0 = -d->pivot.y * h - sub->frameY;
            float x1 = x0 + float(sub->width), y1 = y0 + float(sub->height);
            positions = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
            uvs = {sub->TextureUV(atlas->page, 0, 0), sub->TextureUV(atlas->page, 1, 0),
                   sub->TextureUV(atlas->page, 1, 1), sub->TextureUV(atlas->page, 0, 1)};
            visit.draw(slot, positions, uvs, std::span<const uint32_t>(kQuad), atlas);
        } else if (d->type == DisplayType::Mesh) {
            positions.resize(d->vertices.size());
            uvs.resize(d->vertices.size());
            Matrix2D boneWorld = parent * bones_[size_t(slot.data->bone)].world;
            size_t at = 0;
            for (size_t i = 0; i < d->vertices.size(); ++i) {
                Vector2 delta = i < slot.deform.size() ? slot.deform[i] : Vector2{};
                if (d->weighted()) {
                    Vector2 p{};
                    // The influences form one flat list for all vertices, so `at` runs on between
                    // them: counts of 2 and 3 make the second vertex start at entry 2.
                    for (int k = 0; k < d->boneCounts[i]; ++k, ++at) {
                        const auto& inf = d->influences[at];
                        p = p + bones_[size_t(inf.bone)].world.Apply(inf.local) * inf.weight;
                    }
                    // Deform offsets are in slot space; they follow the slot's bone as it turns.
                    positions[i] = parent.Apply(p) + boneWorld.ApplyLinear(delta);
                } else {
                    positions[i] = m.Apply(d->vertices[i] + delta);
                }
                Vector2 uv = d->uvs[i];
                uvs[i] = sub ? sub->TextureUV(atlas->page, uv.x, uv.y) : Vector2{uv.x, 1 - uv.y};
            }
            visit.draw(slot, positions, uvs, std::span<const uint32_t>(d->triangles), atlas);
        }
    }
}

void Armature::BuildMesh(skeletal::SkeletalMeshBuilder& builder, const Matrix2D& parent) const {
    struct Visit {
        skeletal::SkeletalMeshBuilder& builder;
        std::vector<Vector2> local;
        void draw(const Slot& slot, const std::vector<Vector2>& positions, const std::vector<Vector2>& uvs,
                  std::span<const uint32_t> triangles, const TextureAtlasData* atlas) {
            local.resize(positions.size());
            for (size_t i = 0; i < positions.size(); ++i)
                local[i] = ToLocal(positions[i]);
            builder.Add(local, uvs, triangles, slot.color, atlas ? &atlas->page : nullptr, slot.data->blend);
        }
        // Adds to the same builder at this point of the walk, so the child keeps its place in the
        // draw order.
        void child(const Armature& a, const Matrix2D& m) { a.BuildMesh(builder, m); }
    } visit{builder, {}};
    Walk(parent, visit);
}

bool Armature::Bounds(Vector2& min, Vector2& max) const {
    struct Visit {
        // Starts as an inverted box, so with nothing drawn min stays above max and the result is
        // false.
        Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        void draw(const Slot&, const std::vector<Vector2>& positions, const std::vector<Vector2>&,
                  std::span<const uint32_t>, const TextureAtlasData*) {
            for (Vector2 p : positions) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        }
        void child(const Armature& a, const Matrix2D& m) {
            Vector2 l, h;
            if (!a.Bounds(l, h)) return;
            // All four corners are transformed, since a turned box can have its extremes at any of
            // them; the result encloses the child but may be larger than its tight box.
            for (Vector2 p : {Vector2{l.x, l.y}, Vector2{h.x, l.y}, Vector2{h.x, h.y}, Vector2{l.x, h.y}}) {
                Vector2 q = m.Apply(p);
                draw(Slot{}, {q}, {}, {}, nullptr);
            }
        }
    } visit;
    Walk(Matrix2D{}, visit);
    min = visit.lo;
    max = visit.hi;
    return min.x <= max.x;
}

} // namespace narravel::platform::dragonbones
