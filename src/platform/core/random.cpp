/*
 * Serves the static Random calls from one shared source guarded by a mutex. The source is created
 * on the first draw if none was set, and Seed and SetSource replace it under the same lock. A
 * source's NextUInt runs with that lock held, so it must not call Random itself.
 */
#include "platform/core/random.h"

#include <cstring>
#include <mutex>
#include <random>

namespace narravel::platform {

// Held through a shared_ptr, so copies of a DefaultRandomSource advance one common sequence.
struct DefaultRandomSource::State {
    std::mt19937 engine;
};

DefaultRandomSource::DefaultRandomSource(uint32_t seed) : state_(std::make_shared<State>()) {
    state_->engine.seed(seed);
}

uint32_t DefaultRandomSource::NextUInt() { return static_cast<uint32_t>(state_->engine()); }

namespace {

struct Global {
    std::mutex mutex;
    std::shared_ptr<RandomSource> source;
};

Global& G() {
    static Global g;
    return g;
}

std::shared_ptr<RandomSource> MakeDefault() {
    std::random_device device;
    return std::make_shared<DefaultRandomSource>(device());
}

// Callers hold the mutex.
uint32_t Next(Global& g) {
    if (!g.source) g.source = MakeDefault();
    return g.source->NextUInt();
}

} // namespace

uint32_t Random::NextUInt() {
    Global& g = G();
    std::lock_guard lock(g.mutex);
    return Next(g);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span of two ints can exceed int: INT_MIN to INT_MAX gives
    // 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // For a span of 6, 2^32 % 6 is 4, so limit is 4294967292 and the top four values are drawn
    // again; otherwise results 0 to 3 would come up slightly more often.
    uint64_t r;
    do
        r = NextUInt();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * Value();
}

void Random::Bytes(uint8_t* out, size_t count) {
    Global& g = G();
    std::lock_guard lock(g.mutex);
    // A count of 10 takes three draws, and the last supplies two bytes.
    for (size_t i = 0; i < count; i += 4) {
        uint32_t r = Next(g);
        std::memcpy(out + i, &r, std::min<size_t>(4, count - i));
    }
}

void Random::Seed(uint32_t seed) {
    Global& g = G();
    std::lock_guard lock(g.mutex);
    g.source = std::make_shared<DefaultRandomSource>(seed);
}

void Random::SetSource(std::shared_ptr<RandomSource> source) {
    Global& g = G();
    std::lock_guard lock(g.mutex);
    g.source = std::move(source);
}

} // namespace narravel::platform
