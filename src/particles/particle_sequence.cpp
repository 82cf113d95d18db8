/*
 * Steps through the sequence's entries on a running clock. Init and each entry that comes due go
 * through NextEffect, which selects the next entry and its due time or, past the last one, marks
 * the sequence dead. Update checks that mark first, which keeps index valid when it reads the
 * entry.
 */
#include "particles/particle_sequence.h"

#include <charconv>

#include "platform/core/random.h"

namespace narravel::player::particles {

using platform::Random;

void ParticleSequence::Init(const SpawnFunction&) {
    index = -1;
    NextEffect();
}

void ParticleSequence::NextEffect() {
    ++index;
    // Due times are absolute, not added up: a delay of 1 with entry delays of 0.5 and 2 fires at
    // 1.5 and 3.
    if (size_t(index) < data->effects.size())
        nextTime = data->delay + data->effects[size_t(index)].delay;
    else
        dead = true;
}

void ParticleSequence::Update(float dt, ParticleList&, const SpawnFunction& spawn) {
    if (dead) return;
    time += dt;
    if (time < nextTime) return;
    const BundleData::EffectSettings& entry = data->effects[size_t(index)];
    int32_t id = 0;
    // An entry of another type or with an unreadable id spawns nothing but still uses up its turn.
    if (entry.componentType == 2 && ParseEmitterId(entry.componentId, id)) {
        BundleData::Spawn s;
        s.type = 0;
        s.id = id;
        s.scale = Random::Range(entry.scaleMin, entry.scaleMax);
        if (EffectPtr effect = spawn(s)) {
            effect->position = position;
            effect->rotation = rotation + Random::Range(entry.rotationMin, entry.rotationMax);
        }
    }
    NextEffect();
}

bool ParticleSequence::ParseEmitterId(const std::string& text, int32_t& id) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t begin = 0, end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    if (begin < end && text[begin] == '+') { // from_chars takes '-' but not '+'
        ++begin;
        // Without this, "+-5" would be read as -5.
        if (begin < end && text[begin] == '-') return false;
    }
    if (begin == end || (text[begin] == '-' && end - begin == 1)) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return false;
    id = value;
    return true;
}

} // namespace narravel::player::particles
