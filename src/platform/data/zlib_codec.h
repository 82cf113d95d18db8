#pragma once
// ZlibCodec: zlib (RFC 1950) and bare deflate (RFC 1951) streams in memory.
//
// Compression writes one whole stream. Decompression reads one stream from the start of the input and stops
// at its end (bytes after it are ignored); it never produces more than the caller's cap, so a small hostile
// input cannot make it allocate without bound. A stream that stops before its end is Truncated.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace narravel::platform {

class ZlibCodec {
public:
    enum class Format {
        Zlib, // two-byte header, deflate data, Adler-32 trailer
        Raw,  // deflate data only
    };
    enum class Status { Ok, Corrupt, Truncated, TooLarge };

    static constexpr int BestLevel = 9;
    static constexpr int DefaultLevel = 6;

    // The compressed stream, or nullopt when zlib fails (an invalid level, out of memory).
    static std::optional<std::vector<uint8_t>> Compress(std::span<const uint8_t> input, Format format, int level);

    // Replaces out with the decompressed bytes. TooLarge when the output would pass maxOutput bytes.
    static Status Decompress(std::span<const uint8_t> input, Format format, size_t maxOutput,
                             std::vector<uint8_t>& out);

    // Decompresses into a fixed buffer; written is the number of bytes produced. TooLarge when the stream
    // holds more than out.size() bytes; a stream that ends earlier leaves the rest of out untouched.
    static Status DecompressInto(std::span<const uint8_t> input, Format format, std::span<uint8_t> out,
                                 size_t& written);

    static const char* StatusText(Status status);
};

} // namespace narravel::platform
