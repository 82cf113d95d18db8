#pragma once
// Text encodings: conversion between UTF-8 (`std::string`: ids, keys, paths, records) and UTF-16
// (`std::u16string`: text that is measured, revealed or laid out in UTF-16 code units), and decoding of
// byte buffers in UTF-8, UTF-16 and UTF-32 of either byte order.
//
// Every function accepts any input: an invalid or truncated sequence becomes U+FFFD (one per maximal
// invalid subpart for UTF-8, as Unicode recommends; one per unpaired surrogate, dangling odd byte of UTF-16
// or out-of-range UTF-32 unit). Output is always well-formed. No function throws.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace narravel::platform {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Whether position `i` of the text falls between the two halves of a surrogate pair.
constexpr bool SplitsSurrogatePair(std::u16string_view text, std::size_t i) {
    return i > 0 && i < text.size() && IsHighSurrogate(text[i - 1]) && IsLowSurrogate(text[i]);
}

// Reads one code point of UTF-8 at `pos` and advances `pos` past it (past the invalid subpart, which
// gives U+FFFD). `pos` must be below `text.size()`.
char32_t NextUtf8CodePoint(std::string_view text, std::size_t& pos);

// Reads one code point of UTF-16 at `pos`; an unpaired surrogate gives U+FFFD.
char32_t NextUtf16CodePoint(std::u16string_view text, std::size_t& pos);

// Appends the code point; surrogates and values above U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Well-formed UTF-8 copy of possibly invalid UTF-8 bytes.
std::string DecodeUtf8(std::span<const std::uint8_t> bytes);
std::string SanitizeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// UTF-16 / UTF-32 bytes (no byte-order mark expected) to UTF-8. A trailing incomplete unit gives U+FFFD.
std::string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian);
std::string DecodeUtf32(std::span<const std::uint8_t> bytes, bool bigEndian);

// Number of UTF-16 code units the UTF-8 text takes once converted.
std::size_t Utf16Length(std::string_view text);

// The longest start of the UTF-8 text that takes at most maxUnits UTF-16 code units, ending between two
// characters (never inside a multi-byte sequence or between the halves of a surrogate pair). An invalid
// byte counts as one unit, as the U+FFFD it converts to.
std::string_view Utf8PrefixOfUtf16Length(std::string_view text, std::size_t maxUnits);

} // namespace narravel::platform
