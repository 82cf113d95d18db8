/*
 * Turns animation states into a pose. Animation keeps its states ordered oldest to newest: FadeIn
 * appends one and sets the others fading out, Advance moves the clocks and drops finished fades,
 * and Apply samples the timelines and writes the result into the armature's bones and slots. Bones
 * and colours start again from their setup values on each Apply, so moves do not pile up between
 * frames. World matrices are not touched here and have to be updated afterwards.
 */
#include "platform/skeletal/dragonbones/dragonbones_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/skeletal/dragonbones/dragonbones_armature.h"

namespace narravel::platform::dragonbones {

namespace {

// Index of the last key at or before t (0 when t is before the first).
template <class Keys> size_t KeyAt(const Keys& keys, float t) {
    // upper_bound finds the first key later than t: with keys at 0, 1 and 2, t = 1 gives index 2,
    // so the result is 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin() - 1);
}

// The key before t and the progress towards the next (0 when holding).
float Progress(const std::vector<ValueKey>& keys, float t, size_t& i) {
    i = KeyAt(keys, t);
    // The last key holds its value, as does a key that shares its time with the next.
    if (i + 1 >= keys.size()) return 0;
    float span = keys[i + 1].time - keys[i].time;
    return span > 0 ? keys[i].tween.Apply((t - keys[i].time) / span) : 0;
}

} // namespace

// With no keys, out is left unwritten, so callers must test the result. A value of 10 followed by
// 20, half way by the tween, gives 15.
bool Sample(const std::vector<ValueKey>& keys, float t, int n, float* out) {
    if (keys.empty()) return false;
    size_t i = 0;
    float p = Progress(keys, t, i);
    for (int c = 0; c < n; ++c) {
        float a = keys[i].v[c];
        float b = i + 1 < keys.size() ? keys[i + 1].v[c] : a;
        out[c] = a + (b - a) * p;
    }
    return true;
}

// With totalTime 2 and time_ 5, endless play gives 1, while two plays ended at 4 and hold at 2.
float AnimationState::currentTime() const {
    if (totalTime <= 0) return 0;
    if (isCompleted()) return totalTime;
    return std::fmod(time_, totalTime);
}

float AnimationState::weight() const {
    float p = fadeTotal > 0 ? std::clamp(fadeTime / fadeTotal, 0.0f, 1.0f) : 1.0f;
    return fadingOut ? 1 - p : p;
}

bool Animation::HasAnimation(std::string_view name) const { return data_ && data_->FindAnimation(name); }

AnimationState* Animation::Play(std::string_view name, int playTimes) {
    const AnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
    return FadeIn(name, a ? a->fadeInTime : 0, playTimes);
}

AnimationState* Animation::FadeIn(std::string_view name, float fadeTime, int playTimes) {
    const AnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
    // An unknown name returns before any state is touched, so what is playing goes on.
    if (!a) return nullptr;
    fadeTime = std::isfinite(fadeTime) ? std::max(0.0f, fadeTime) : 0;
    if (fadeTime <= 0) {
        states_.clear();
    } else {
        // Every state fades out from the weight it has now, over the new fade time.
        for (auto& s : states_) {
            float w = s->weight();
            s->fadingOut = true;
            s->fadeTotal = fadeTime;
            // Continues from the present weight without a jump: at weight 0.25 and a new fade of 2
            // seconds, fadeTime becomes 1.5, and weight() gives 1 - 1.5 / 2 = 0.25 again.
            s->fadeTime = (1 - w) * fadeTime;
        }
    }
    auto state = std::make_unique<AnimationState>();
    state->name = a->name;
    state->data = a;
    state->playTimes = playTimes < 0 ? a->playTimes : playTimes;
    state->totalTime = a->duration;
    state->fadeTotal = fadeTime;
    states_.push_back(std::move(state));
    // The list owns the state; the pointer dies when Stop, a FadeIn without fade time or a
    // finished fade-out removes it.
    return states_.back().get();
}

AnimationState* Animation::lastState() {
    for (auto it = states_.rbegin(); it != states_.rend(); ++it)
        if (!(*it)->fadingOut) return it->get();
    return nullptr;
}

void Animation::Advance(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    for (auto& s : states_) {
        // timeScale affects the play time but not the fade, which runs on dt alone.
        s->time_ += dt * s->timeScale;
        s->fadeTime += dt;
    }
    std::erase_if(states_, [](const auto& s) { return s->fadingOut && s->fadeTime >= s->fadeTotal; });
}

void Animation::Apply(Armature& armature) const {
    auto& bones = armature.bones();
    auto& slots = armature.slots();
    for (auto& b : bones) {
        const TransformData& t = b.data->transform;
        b.x = t.x, b.y = t.y, b.rotation = t.skY * kDeg2Rad, b.skew = (t.skX - t.skY) * kDeg2Rad;
        b.scaleX = t.scX, b.scaleY = t.scY;
    }
    armature.SetDrawOrder({});
    std::vector<int> colorSet(slots.size(), 0);
    std::vector<Color> colors(slots.size(), Color::Clear());
    for (auto& s : slots)
        s.color = s.data->color;
    const AnimationState* heaviest = nullptr;
    // On equal weights the later, and so newer, state wins.
    for (const auto& s : states_)
        if (!heaviest || s->weight() >= heaviest->weight()) heaviest = s.get();

    // Deforms are summed per slot before they are written, since two states may deform the same mesh.
    std::vector<std::vector<Vector2>> deforms(slots.size());
    for (const auto& state : states_) {
        const AnimationData& a = *state->data;
        float w = state->weight(), t = state->currentTime();
        for (const BoneTimeline& tl : a.bones) {
            Bone& b = bones[size_t(tl.bone)];
            float v[2];
            if (Sample(tl.translate, t, 2, v)) b.x += v[0] * w, b.y += v[1] * w;
            if (Sample(tl.rotate, t, 2, v)) b.rotation += v[0] * kDeg2Rad * w, b.skew += v[1] * kDeg2Rad * w;
            // Blends the factor from 1: a key of 3 at weight 0.5 scales by 2, and weight 0 leaves
            // the bone as it was.
            if (Sample(tl.scale, t, 2, v)) b.scaleX *= 1 + (v[0] - 1) * w, b.scaleY *= 1 + (v[1] - 1) * w;
        }
        for (const SlotTimeline& tl : a.slots) {
            float v[4];
            if (Sample(tl.color, t, 4, v)) {
                Color& c = colors[size_t(tl.slot)];
                c = {c.r + v[0] * w, c.g + v[1] * w, c.b + v[2] * w, c.a + v[3] * w};
                colorSet[size_t(tl.slot)] = 1;
            }
            if (state.get() == heaviest && Sample(tl.display, t, 1, v))
                armature.SetDisplayIndex(slots[size_t(tl.slot)], int(v[0]));
        }
        for (const DeformTimeline& tl : a.deforms) {
            Slot& slot = slots[size_t(tl.slot)];
            const DisplayData* d = slot.display();
            // Deltas belong to the vertices of one named mesh, so they apply only while the slot
            // shows it.
            if (!d || d->type != DisplayType::Mesh || d->name != tl.display) continue;
            size_t i = 0;
            float p = Progress(tl.keys, t, i);
            const auto& from = tl.deltas[i];
            const auto& to = i + 1 < tl.deltas.size() ? tl.deltas[i + 1] : from;
            auto& out = deforms[size_t(tl.slot)];
            out.resize(d->vertices.size());
            for (size_t k = 0; k < out.size(); ++k) {
                Vector2 f = k < from.size() ? from[k] : Vector2{}, g = k < to.size() ? to[k] : Vector2{};
                out[k] = out[k] + (f + (g - f) * p) * w;
            }
        }
        if (state.get() == heaviest && !a.zOrder.empty()) armature.SetDrawOrder(a.zOrder[KeyAt(a.zOrder, t)].drawOrder);
    }
    float total = 0;
    for (const auto& s : states_)
        total += s->weight();
    for (size_t i = 0; i < slots.size(); ++i) {
        // Weights below one leave the rest of the colour at the setup colour.
        if (colorSet[i]) {
            const Color& base = slots[i].data->color;
            // One state at weight 0.25 keying alpha 0 over a setup alpha of 1 leaves 0 + 1 * 0.75
            // = 0.75.
            float rest = std::max(0.0f, 1 - total);
            const Color& c = colors[i];
            slots[i].color = {c.r + base.r * rest, c.g + base.g * rest, c.b + base.b * rest, c.a + base.a * rest};
        }
        // Written for slots without deform keys too, which clears offsets left by an earlier
        // frame.
        slots[i].deform = std::move(deforms[i]);
    }
}

} // namespace narravel::platform::dragonbones
