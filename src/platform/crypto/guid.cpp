#include "platform/crypto/guid.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "platform/core/log.h"

namespace narravel::platform {
namespace {

// RAND_bytes only fails when the generator cannot be seeded, which on Linux means no getrandom() and no
// /dev/urandom. std::random_device reads the same kernel source, so it is the best remaining choice; an
// id must still be produced because every record is built with one.
void FillFromSource(uint8_t* bytes, size_t count) {
    if (RAND_bytes(bytes, static_cast<int>(count)) == 1) return;
    Log::Error("Unable to get random bytes from OpenSSL; using std::random_device for GUIDs");
    std::random_device device;
    for (size_t i = 0; i < count; i += 4) {
        uint32_t word = device();
        for (size_t k = 0; k < 4 && i + k < count; ++k)
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
}

// Every record is built with a fresh id (reading a chapter makes thousands), so the random bytes are drawn
// from the source a few kilobytes at a time rather than sixteen bytes per call.
void FillRandom(std::array<uint8_t, 16>& bytes) {
    thread_local std::array<uint8_t, 4096> pool;
    thread_local size_t used = pool.size();
    if (used + bytes.size() > pool.size()) {
        FillFromSource(pool.data(), pool.size());
        used = 0;
    }
    std::copy_n(pool.begin() + static_cast<std::ptrdiff_t>(used), bytes.size(), bytes.begin());
    std::fill_n(pool.begin() + static_cast<std::ptrdiff_t>(used), bytes.size(), uint8_t{0}); // no reuse
    used += bytes.size();
}

} // namespace

std::string NewGuid() {
    std::array<uint8_t, 16> bytes{};
    FillRandom(bytes);
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace narravel::platform
