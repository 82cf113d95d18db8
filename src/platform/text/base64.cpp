/*
 * Converts bytes to Base64 text and back. Both directions pack three bytes into a 24-bit number
 * that is read as four 6-bit symbols; the decoder classifies characters through a table built at
 * compile time from the encoder's alphabet, so the two cannot drift apart.
 */
#include "platform/text/base64.h"

#include <array>

namespace narravel::platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kPad = -2;
constexpr std::int8_t kSpace = -3;

constexpr std::array<std::int8_t, 256> MakeTable() {
    std::array<std::int8_t, 256> t{};
    // Zero is the value of "A", so unlisted characters must be marked invalid explicitly.
    for (auto& v : t)
        v = kInvalid;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    t['='] = kPad;
    for (unsigned char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        t[c] = kSpace;
    return t;
}
constexpr auto kTable = MakeTable();

template <class Bytes> std::string Encode(const Bytes& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to an unsigned byte comes first because a plain char may be negative, and its
        // sign bits would spill over the other bytes.
        const std::uint32_t v = (static_cast<std::uint8_t>(bytes[i]) << 16) |
                                (static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                                static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left; the absent ones count as zero bits. The single byte "M"
        // (0x4D) gives symbols 19 and 16, written "TQ==".
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
        if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) { return Encode(bytes); }
std::string Base64Encode(std::string_view bytes) { return Encode(bytes); }

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int count = 0;   // symbols in the current group of four
    int padding = 0; // "=" seen; only more "=" may follow
    for (unsigned char c : text) {
        const std::int8_t v = kTable[c];
        if (v == kSpace) continue;
        if (v == kInvalid) return std::nullopt;
        if (v == kPad) {
            // Padding fills the third or fourth place of the last group only.
            if (count < 2) return std::nullopt;
            ++padding;
            ++count;
        } else {
            if (padding > 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(v);
            ++count;
        }
        if (count == 4) {
            // Padding added no bits to the group, so it is moved up to its full 24-bit position.
            // "TQ==" holds 1232 after two symbols; shifted by 12 it is 0x4D0000, and only the top
            // byte is output.
            group <<= 6 * padding;
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
            if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
            if (padding > 0) padding = 3; // any symbol after a padded group is refused
        }
    }
    // An unfinished group is refused, so "TQ" without its padding fails. Empty or all-blank text
    // gives an empty vector.
    if (count != 0) return std::nullopt;
    return out;
}

} // namespace narravel::platform
