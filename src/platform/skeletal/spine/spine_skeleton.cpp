/*
 * Poses one instance of shared SkeletonData: local bone values go in, world matrices come out. The
 * constructor applies the setup pose; callers then change bones, slots and mixes, and
 * UpdateWorldTransform builds the bones from their local values, runs the active constraints in
 * order and recomputes the children of the bones they moved. skin_ decides both which attachment a
 * name finds and which skin-bound bones and constraints are active. The code relies on parents
 * standing before their children in bones_.
 */
#include "platform/skeletal/spine/spine_skeleton.h"

#include <algorithm>
#include <cmath>

namespace narravel::platform::spine {

namespace {

float CosDeg(float d) { return std::cos(d * kDeg2Rad); }
float SinDeg(float d) { return std::sin(d * kDeg2Rad); }
float Atan2Deg(float y, float x) { return std::atan2(y, x) * kRad2Deg; }

} // namespace

// These read the matrix columns, which are the bone's axes in skeleton space. A scale is the
// length of a column, so a mirrored bone still gives a positive number.
float Bone::WorldRotationX() const { return Atan2Deg(c, a); }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    const auto& d = *data_;
    bones_.resize(d.bones.size());
    children_.resize(d.bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        // The data pointers lead into *data_, which the shared pointer keeps alive as long as this
        // skeleton.
        bones_[i].data = &d.bones[i];
        bones_[i].parent = d.bones[i].parent;
        if (bones_[i].parent >= 0) children_[size_t(bones_[i].parent)].push_back(int(i));
    }
    slots_.resize(d.slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &d.slots[i];
        slots_[i].bone = d.slots[i].bone;
    }
    ik_.resize(d.ikConstraints.size());
    for (size_t i = 0; i < ik_.size(); ++i)
        ik_[i].data = &d.ikConstraints[i];
    transform_.resize(d.transformConstraints.size());
    for (size_t i = 0; i < transform_.size(); ++i)
        transform_[i].data = &d.transformConstraints[i];
    path_.resize(d.pathConstraints.size());
    for (size_t i = 0; i < path_.size(); ++i)
        path_[i].data = &d.pathConstraints[i];
    for (size_t i = 0; i < ik_.size(); ++i)
        constraintOrder_.push_back({0, int(i)});
    for (size_t i = 0; i < transform_.size(); ++i)
        constraintOrder_.push_back({1, int(i)});
    for (size_t i = 0; i < path_.size(); ++i)
        constraintOrder_.push_back({2, int(i)});
    auto order = [&](std::pair<int, int> c) {
        return c.first == 0   ? ik_[size_t(c.second)].data->order
               : c.first == 1 ? transform_[size_t(c.second)].data->order
                              : path_[size_t(c.second)].data->order;
    };
    // The sort is stable, so equal orders keep the sequence of the pushes above: an IK and a path
    // constraint that both have order 0 run IK first.
    std::stable_sort(constraintOrder_.begin(), constraintOrder_.end(),
                     [&](auto l, auto r) { return order(l) < order(r); });
    // Has to precede both calls below: setup attachments are looked up through skin_, and
    // UpdateActive reads its lists.
    skin_ = d.defaultSkin();
    SetToSetupPose();
    UpdateActive();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[size_t(i)];
}

void Skeleton::SetSkin(std::string_view name) {
    // Skins are set by their names only: an empty name names none (the default skin is "default").
    const Skin* next = name.empty() ? nullptr : data_->FindSkin(name);
    // Thrown before anything changes, so a failed call leaves the skin and the slots as they were.
    if (!next) throw std::invalid_argument("Skin not found: " + std::string(name));
    if (next == skin_) return;
    skin_ = next;
    // Slots showing their setup attachment take the new skin's attachment of that name.
    for (size_t i = 0; i < slots_.size(); ++i) {
        const std::string& setup = slots_[i].data->attachmentName;
        if (!setup.empty()) {
            // What the slot shows now plays no part: a slot emptied by SetAttachment gets its
            // setup attachment back. If neither the new skin nor the default one has the name, the
            // slot keeps what it shows.
            const Attachment* a = GetAttachment(int(i), setup);
            if (a && a != slots_[i].attachment) {
                slots_[i].attachment = a;
                slots_[i].deform.clear(); // the old attachment's vertex layout
            }
        }
    }
    UpdateActive();
}

const Attachment* Skeleton::GetAttachment(int slot, std::string_view name) const {
    if (name.empty()) return nullptr;
    if (skin_) {
        if (const Attachment* a = skin_->Find(slot, name)) return a;
    }
    const Skin* def = data_->defaultSkin();
    // The comparison with skin_ avoids searching the default skin a second time.
    return def && def != skin_ ? def->Find(slot, name) : nullptr;
}

// An empty or unknown name finds null, which empties the slot. Setting the attachment that is
// already shown keeps its deform. The slot index is not checked here, so it must be valid.
void Skeleton::SetAttachment(int slot, std::string_view name) {
    Slot& s = slots_[size_t(slot)];
    const Attachment* a = GetAttachment(slot, name);
    if (a != s.attachment) {
        s.attachment = a;
        s.deform.clear();
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

// Resets the local values and the constraint mixes. World matrices and applied values keep their
// old state until UpdateWorldTransform runs.
void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : bones_) {
        const BoneData& d = *b.data;
        b.x = d.x, b.y = d.y, b.rotation = d.rotation, b.scaleX = d.scaleX, b.scaleY = d.scaleY;
        b.shearX = d.shearX, b.shearY = d.shearY;
    }
    for (IkConstraint& c : ik_) {
        c.mix = c.data->mix, c.softness = c.data->softness, c.bendDirection = c.data->bendDirection;
        c.compress = c.data->compress, c.stretch = c.data->stretch;
    }
    for (TransformConstraint& c : transform_) {
        const auto& d = *c.data;
        c.mixRotate = d.mixRotate, c.mixX = d.mixX, c.mixY = d.mixY;
        c.mixScaleX = d.mixScaleX, c.mixScaleY = d.mixScaleY, c.mixShearY = d.mixShearY;
    }
    for (PathConstraint& c : path_) {
        const auto& d = *c.data;
        c.position = d.position, c.spacing = d.spacing, c.mixRotate = d.mixRotate, c.mixX = d.mixX, c.mixY = d.mixY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        drawOrder_[i] = int(i);
        s.color = s.data->color;
        s.dark = s.data->dark;
        // Goes through the current skin, so the same setup name can give a different attachment
        // after SetSkin.
        s.attachment = GetAttachment(int(i), s.data->attachmentName);
        s.deform.clear();
    }
}

void Skeleton::UpdateActive() {
    // A bone the skin must list is active only when listed; its descendants follow it.
    for (Bone& b : bones_) {
        bool active = !b.data->skinRequired;
        if (!active && skin_) {
            int index = int(&b - bones_.data());
            active = std::find(skin_->bones.begin(), skin_->bones.end(), index) != skin_->bones.end();
        }
        // The parent's flag is already up to date because the parent comes earlier in the list. A
        // bone that needs no skin still turns inactive below an unlisted parent.
        if (b.parent >= 0 && !bones_[size_t(b.parent)].active) active = false;
        b.active = active;
    }
    auto listed = [&](const std::vector<int>& list, int i) {
        return skin_ && std::find(list.begin(), list.end(), i) != list.end();
    };
    auto bonesActive = [&](const std::vector<int>& list) {
        return std::all_of(list.begin(), list.end(), [&](int b) { return bones_[size_t(b)].active; });
    };
    for (size_t i = 0; i < ik_.size(); ++i) {
        const auto& d = *ik_[i].data;
        // The empty list only fills in when there is no skin; listed is false then anyway, so a
        // constraint that requires a skin stays inactive.
        ik_[i].active = (!d.skinRequired || listed(skin_ ? skin_->ikConstraints : std::vector<int>{}, int(i))) &&
                        bonesActive(d.bones) && bones_[size_t(d.target)].active;
    }
    for (size_t i = 0; i < transform_.size(); ++i) {
        const auto& d = *transform_[i].data;
        transform_[i].active =
            (!d.skinRequired || listed(skin_ ? skin_->transformConstraints : std::vector<int>{}, int(i))) &&
            bonesActive(d.bones) && bones_[size_t(d.target)].active;
    }
    for (size_t i = 0; i < path_.size(); ++i) {
        const auto& d = *path_[i].data;
        path_[i].active = (!d.skinRequired || listed(skin_ ? skin_->pathConstraints : std::vector<int>{}, int(i))) &&
                          bonesActive(d.bones);
    }
}

// Computes the world matrix from the given local values and records them as the applied ones,
// which lets UpdateApplied rebuild the bone after its parent has moved without losing a
// constraint's changes. The parent's matrix must be current.
void Skeleton::UpdateBone(Bone& bone, float lx, float ly, float rotation, float sx, float sy, float shx, float shy) {
    bone.ax = lx, bone.ay = ly, bone.arotation = rotation, bone.ascaleX = sx, bone.ascaleY = sy;
    bone.ashearX = shx, bone.ashearY = shy;
    const float skx = scaleX, sky = scaleY;
    if (bone.parent < 0) {
        float rx = rotation + shx, ry = rotation + 90 + shy;
        // The skeleton's scale multiplies whole rows, x in a and b, y in c and d. With rotation
        // 90, sx 2 and no shear or skeleton scale, a is 0 and c is 2, so the x axis points along
        // skeleton y.
        bone.a = CosDeg(rx) * sx * skx;
        bone.b = CosDeg(ry) * sy * skx;
        bone.c = SinDeg(rx) * sx * sky;
        bone.d = SinDeg(ry) * sy * sky;
        bone.worldX = lx * skx + x;
        bone.worldY = ly * sky + y;
        return;
    }
    const Bone& p = bones_[size_t(bone.parent)];
    float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    bone.worldX = pa * lx + pb * ly + p.worldX;
    bone.worldY = pc * lx + pd * ly + p.worldY;
    float la, lb, lc, ld;
    switch (bone.data->transformMode) {
    case TransformMode::Normal: {
        float rx = rotation + shx, ry = rotation + 90 + shy;
        la = CosDeg(rx) * sx, lb = CosDeg(ry) * sy, lc = SinDeg(rx) * sx, ld = SinDeg(ry) * sy;
        // The parent's matrix already carries the skeleton scale from the root, so this case
        // returns before the multiplication at the end.
        bone.a = pa * la + pb * lc;
        bone.b = pa * lb + pb * ld;
        bone.c = pc * la + pd * lc;
        bone.d = pc * lb + pd * ld;
        return;
    }
    case TransformMode::OnlyTranslation: {
        float rx = rotation + shx, ry = rotation + 90 + shy;
        // The parent affects just the origin here, which was set above; its matrix is left out.
        bone.a = CosDeg(rx) * sx, bone.b = CosDeg(ry) * sy, bone.c = SinDeg(rx) * sx, bone.d = SinDeg(ry) * sy;
        break;
    }
    case TransformMode::NoRotationOrReflection: {
        // Keep the parent's scale (and shear) but not its rotation or a reflection.
        float s = pa * pa + pc * pc, prx;
        if (s > 0.0001f) {
            // The ratio turns the parent's x axis into a perpendicular y axis that keeps the
            // parent's area. The absolute value removes a reflection, and the test above keeps the
            // division away from zero.
            s = std::fabs(pa * pd - pb * pc) / s;
            pa /= skx;
            pc /= sky;
            pb = pc * s;
            pd = pa * s;
            prx = Atan2Deg(pc, pa);
        } else {
            pa = 0, pc = 0;
            prx = 90 - Atan2Deg(pd, pb);
        }
        float rx = rotation + shx - prx, ry = rotation + shy - prx + 90;
        la = CosDeg(rx) * sx, lb = CosDeg(ry) * sy, lc = SinDeg(rx) * sx, ld = SinDeg(ry) * sy;
        // With a parent turned 30 degrees at scale 2 and an unrotated child of scale 1, pa is
        // 1.73, pc is 1 and rx is -30. Then a comes to 2 and c to 0: the scale stays and the
        // rotation is gone.
        bone.a = pa * la - pb * lc;
        bone.b = pa * lb - pb * ld;
        bone.c = pc * la + pd * lc;
        bone.d = pc * lb + pd * ld;
        break;
    }
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection: {
        // Keep the parent's rotation but not its scale: the rotated x axis, made unit length.
        float cs = CosDeg(rotation), sn = SinDeg(rotation);
        // The skeleton scale is divided out before normalising, because the end of the method
        // multiplies it in again.
        float za = (pa * cs + pb * sn) / skx, zc = (pc * cs + pd * sn) / sky;
        float s = std::sqrt(za * za + zc * zc);
        if (s > 0.00001f) s = 1 / s;
        za *= s, zc *= s;
        s = std::sqrt(za * za + zc * zc);
        // The determinant is negative for a mirrored parent, but also when the skeleton itself is
        // flipped on one axis. Comparing the two singles out mirroring by the bones: parent scaleX
        // -1 flips the y axis, while skeleton scaleX -1 alone does not and is reapplied at the
        // end.
        if (bone.data->transformMode == TransformMode::NoScale && (pa * pd - pb * pc < 0) != ((skx < 0) != (sky < 0)))
            s = -s;
        // The y axis is the x axis turned by a quarter, with length s, negative when mirrored.
        float r = 90 * kDeg2Rad + std::atan2(zc, za);
        float zb = std::cos(r) * s, zd = std::sin(r) * s;
        // The rotation is already part of za and zc, so only shear and scale are left for the
        // local matrix.
        la = CosDeg(shx) * sx, lb = CosDeg(90 + shy) * sy, lc = SinDeg(shx) * sx, ld = SinDeg(90 + shy) * sy;
        bone.a = za * la + zb * lc;
        bone.b = za * lb + zb * ld;
        bone.c = zc * la + zd * lc;
        bone.d = zc * lb + zd * ld;
        break;
    }
    }
    // Reached by the modes that divided the skeleton scale out or did not take it from the parent.
    bone.a *= skx, bone.b *= skx, bone.c *= sky, bone.d *= sky;
}

void Skeleton::AppliedFromWorld(Bone& bone) {
    if (bone.parent < 0) {
        bone.ax = bone.worldX - x, bone.ay = bone.worldY - y;
        bone.arotation = Atan2Deg(bone.c, bone.a);
        bone.ascaleX = std::sqrt(bone.a * bone.a + bone.c * bone.c);
        bone.ascaleY = std::sqrt(bone.b * bone.b + bone.d * bone.d);
        bone.ashearX = 0;
        bone.ashearY = Atan2Deg(bone.a * bone.b + bone.c * bone.d, bone.a * bone.d - bone.b * bone.c);
        return;
    }
    const Bone& p = bones_[size_t(bone.parent)];
    float det = p.a * p.d - p.b * p.c;
    // A parent matrix without an inverse, such as one with scale 0, leaves the applied values as
    // they were.
    if (std::fabs(det) < 1e-12f) return;
    float pid = 1 / det;
    float dx = bone.worldX - p.worldX, dy = bone.worldY - p.worldY;
    // The offset from the parent goes through the inverse of its matrix. For a parent at x 10 with
    // a and d both 2 and no b or c, a bone at world x 14 gets 4 * 2 / 4 = 2.
    bone.ax = dx * p.d * pid - dy * p.b * pid;
    bone.ay = dy * p.a * pid - dx * p.c * pid;
    float ia = pid * p.d, id = pid * p.a, ib = pid * p.b, ic = pid * p.c;
    // These four are the inverse parent matrix times the bone's world matrix, that is, the bone as
    // seen from its parent.
    float ra = ia * bone.a - ib * bone.c, rb = ia * bone.b - ib * bone.d;
    float rc = id * bone.c - ic * bone.a, rd = id * bone.d - ic * bone.b;
    // A matrix cannot tell a turned x axis from a sheared one, so the whole angle of that axis
    // goes to arotation.
    bone.ashearX = 0;
    bone.ascaleX = std::sqrt(ra * ra + rc * rc);
    // The threshold keeps the division by ascaleX away from zero.
    if (bone.ascaleX > 0.0001f) {
        float dt = ra * rd - rb * rc;
        bone.ascaleY = dt / bone.ascaleX;
        bone.ashearY = Atan2Deg(ra * rb + rc * rd, dt);
        bone.arotation = Atan2Deg(rc, ra);
    } else {
        bone.ascaleX = 0;
        bone.ascaleY = std::sqrt(rb * rb + rd * rd);
        bone.ashearY = 0;
        bone.arotation = 90 - Atan2Deg(rd, rb);
    }
}

// Walks the tree below the bone with a stack of its own instead of recursion. A bone's children
// are pushed after it is updated, so parents stay ahead, and the reversed order makes the first
// child come off first. The bone itself is not recomputed.
void Skeleton::UpdateDescendants(int bone) {
    std::vector<int> stack(children_[size_t(bone)].rbegin(), children_[size_t(bone)].rend());
    while (!stack.empty()) {
        int b = stack.back();
        stack.pop_back();
        UpdateApplied(bones_[size_t(b)]);
        stack.insert(stack.end(), children_[size_t(b)].rbegin(), children_[size_t(b)].rend());
    }
}

void Skeleton::UpdateWorldTransform() {
    // Starting from the local values overwrites the applied ones, so constraint results of the
    // previous call do not pile up. Inactive bones are computed too.
    for (Bone& b : bones_)
        UpdateBone(b);
    for (auto [kind, index] : constraintOrder_) {
        const std::vector<int>* bones = nullptr;
        if (kind == 0 && ik_[size_t(index)].active) {
            ApplyIk(ik_[size_t(index)]);
            bones = &ik_[size_t(index)].data->bones;
        } else if (kind == 1 && transform_[size_t(index)].active) {
            ApplyTransform(transform_[size_t(index)]);
            bones = &transform_[size_t(index)].data->bones;
        } else if (kind == 2 && path_[size_t(index)].active) {
            ApplyPath(path_[size_t(index)]);
            bones = &path_[size_t(index)].data->bones;
        }
        if (!bones) continue;
        // Children follow the bones the constraint moved (a two-bone chain's child was set with it).
        for (int b : *bones) {
            for (int child : children_[size_t(b)]) {
                // Recomputing such a child would replace what the constraint gave it. If a
                // constraint lists bones 3 and 4, with 4 a child of 3, then 4 is passed over here
                // and its own children are handled in its turn.
                if (std::find(bones->begin(), bones->end(), child) != bones->end()) continue;
                // Applied values are used rather than the local ones, to keep what earlier
                // constraints did to these bones.
                UpdateApplied(bones_[size_t(child)]);
                UpdateDescendants(child);
            }
        }
    }
}

} // namespace narravel::platform::spine
