#pragma once
// Random: the process-wide source of randomness behind game logic (choices of effects, GUIDs, jitter).
// The default source is a Mersenne twister seeded from the system once; `Seed` makes it reproducible and
// `SetSource` swaps in a test double (null restores the default). Thread-safe.
#include <cstdint>
#include <memory>

namespace narravel::platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform over all 32-bit values.
    virtual uint32_t NextUInt() = 0;
};

// A seedable 32-bit Mersenne twister.
class DefaultRandomSource final : public RandomSource {
public:
    explicit DefaultRandomSource(uint32_t seed);
    uint32_t NextUInt() override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

class Random {
public:
    static uint32_t NextUInt();
    // Uniform in [0, 1] (both ends included).
    static float Value();
    // Uniform in [minInclusive, maxExclusive); min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max]; the bounds may come in either order.
    static float Range(float min, float max);
    // Fills `out` with random bytes.
    static void Bytes(uint8_t* out, size_t count);

    static void Seed(uint32_t seed);
    static void SetSource(std::shared_ptr<RandomSource> source);
};

} // namespace narravel::platform
