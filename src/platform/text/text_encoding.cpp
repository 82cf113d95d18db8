/*
 * Converts between UTF-8, UTF-16 and UTF-32 one code point at a time. The readers take a position,
 * return a code point and move the position on by at least one unit, which is what ends the loops
 * built on them. The appenders write a code point in the target encoding and replace values that
 * are not valid characters. Byte buffers in UTF-16 are first assembled into units and then take
 * the same path as other UTF-16 text.
 */
#include "platform/text/text_encoding.h"

namespace narravel::platform {
namespace {

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
constexpr bool IsSurrogate(char32_t c) { return IsHighSurrogate(c) || IsLowSurrogate(c); }

// Allowed range of the second byte of a sequence; narrower than 80..BF after E0, ED, F0 and F4 so that
// overlong forms, surrogates and values above U+10FFFF are rejected at the earliest byte.
struct LeadInfo {
    int length = 0; // 0: the byte cannot start a sequence
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    char32_t bits = 0;
};

// Bytes 80..C1 and F5..FF fall through to length 0: they are continuation bytes, leads of overlong
// forms or leads of values beyond the Unicode range.
constexpr LeadInfo ClassifyLead(unsigned char b) {
    if (b < 0x80) return {1, 0, 0, b};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF, static_cast<char32_t>(b & 0x1F)};
    if (b == 0xE0) return {3, 0xA0, 0xBF, 0};
    // Must be tested before the E1..EF range, which contains ED and would let surrogates through.
    if (b == 0xED) return {3, 0x80, 0x9F, 0xD};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF, static_cast<char32_t>(b & 0x0F)};
    if (b == 0xF0) return {4, 0x90, 0xBF, 0};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF, static_cast<char32_t>(b & 0x07)};
    if (b == 0xF4) return {4, 0x80, 0x8F, 4};
    return {};
}

// Each accepted continuation byte adds six bits below those already read. E2 82 AC starts with 2,
// becomes 0x82 and ends as 0x20AC, the euro sign.
template <class Bytes> char32_t DecodeOne(const Bytes& text, std::size_t& pos) {
    const std::size_t size = text.size();
    const auto lead = static_cast<unsigned char>(text[pos]);
    const LeadInfo info = ClassifyLead(lead);
    ++pos;
    if (info.length == 1) return info.bits;
    if (info.length == 0) return kReplacementCharacter;
    char32_t value = info.bits;
    for (int i = 1; i < info.length; ++i) {
        // Text that ends inside a sequence gives one replacement for all the bytes read of it.
        if (pos >= size) return kReplacementCharacter;
        const auto b = static_cast<unsigned char>(text[pos]);
        const bool ok = i == 1 ? (b >= info.secondMin && b <= info.secondMax) : IsContinuation(b);
        // The failing byte is not consumed: it may begin the next sequence.
        if (!ok) return kReplacementCharacter;
        value = (value << 6) | (b & 0x3F);
        ++pos;
    }
    return value;
}

template <class Bytes> std::string DecodeUtf8Bytes(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size())
        AppendUtf8(out, DecodeOne(bytes, pos));
    return out;
}

} // namespace

char32_t NextUtf8CodePoint(std::string_view text, std::size_t& pos) { return DecodeOne(text, pos); }

char32_t NextUtf16CodePoint(std::u16string_view text, std::size_t& pos) {
    const char32_t unit = text[pos++];
    if (!IsSurrogate(unit)) return unit;
    if (IsLowSurrogate(unit)) return kReplacementCharacter;
    if (pos >= text.size()) return kReplacementCharacter;
    const char32_t low = text[pos];
    // The unit after a lone high surrogate is left unread, so it is decoded on its own by the next
    // call.
    if (!IsLowSurrogate(low)) return kReplacementCharacter;
    ++pos;
    // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600.
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

void AppendUtf8(std::string& out, char32_t c) {
    if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacementCharacter;
    // The limits are the largest values that fit in one, two and three bytes. U+00E9 takes two: C3
    // holds its upper bits and A9 the lower six.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacementCharacter;
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // The inverse of the sum in NextUtf16CodePoint; the subtraction leaves 20 bits, ten for
        // each half.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no UTF-8 byte yields more than one UTF-16 unit: four bytes make at
    // most two.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        AppendUtf16(out, NextUtf8CodePoint(text, pos));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Only a starting size, because one unit can need up to three bytes.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        AppendUtf8(out, NextUtf16CodePoint(text, pos));
    return out;
}

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) { return DecodeUtf8Bytes(bytes); }

std::string SanitizeUtf8(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : DecodeUtf8Bytes(text);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = NextUtf8CodePoint(text, pos);
        // A real U+FFFD in the text takes three bytes; a replacement for invalid input never does.
        if (c == kReplacementCharacter && pos - start != 3) return false;
    }
    return true;
}

std::string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Stops before a lone last byte, which is answered with a replacement after the whole units
    // are converted.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
        const unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
        units.push_back(static_cast<char16_t>((hi << 8) | lo));
    }
    std::string out = Utf16ToUtf8(units);
    if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacementCharacter);
    return out;
}

std::string DecodeUtf32(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 4);
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t c = 0;
        for (int k = 0; k < 4; ++k) {
            // Picks the most significant byte first in either order, so the shift below is the
            // same for both.
            const std::uint8_t b = bigEndian ? bytes[i + k] : bytes[i + 3 - k];
            c = (c << 8) | b;
        }
        AppendUtf8(out, c); // surrogates and values above U+10FFFF become U+FFFD
    }
    // One, two or three leftover bytes give a single replacement.
    if (i < bytes.size()) AppendUtf8(out, kReplacementCharacter);
    return out;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size())
        count += NextUtf8CodePoint(text, pos) >= 0x10000 ? 2 : 1;
    return count;
}

std::string_view Utf8PrefixOfUtf16Length(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Reads ahead with a separate position, so a character that does not fit stays out whole.
        // For "a", U+1F600, "b" and a limit of 2, the second character would bring the count to 3,
        // and the result is "a". A limit of 0 gives an empty view.
        std::size_t next = pos;
        units += NextUtf8CodePoint(text, next) >= 0x10000 ? 2 : 1;
        if (units > maxUnits) break;
        pos = next;
    }
    return text.substr(0, pos);
}

} // namespace narravel::platform
