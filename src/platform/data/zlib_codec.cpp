/*
 * Compresses and decompresses whole in-memory streams with zlib, whose counters are narrower than
 * size_t. Feed hands over the input in pieces that fit those counters, and each loop runs zlib
 * until the stream ends or fails. Both decompressors share Inflater for the zlib state and Step
 * for a single call, and differ in where the output goes: a growing vector with a cap, or a fixed
 * buffer.
 */
#include "platform/data/zlib_codec.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace narravel::platform {
namespace {

constexpr size_t kChunk = 65535;
constexpr uInt kMaxFeed = std::numeric_limits<uInt>::max();

// zlib reads the sign as the format: a positive value means header and trailer, a negative one
// bare deflate with the same window size.
int WindowBits(ZlibCodec::Format format) { return format == ZlibCodec::Format::Zlib ? MAX_WBITS : -MAX_WBITS; }

// Feeds as much of the remaining input as zlib's 32-bit counter takes.
void Feed(z_stream& z, const uint8_t*& next, size_t& left) {
    // Refills only when zlib has used up the previous piece. `left` counts bytes not yet handed
    // over, so the input is finished only when both `left` and avail_in are 0; the loops below
    // test the two together. With a 32-bit uInt, 5368709120 bytes go in as 4294967295 and then
    // 1073741825.
    if (z.avail_in == 0 && left > 0) {
        const uInt n = static_cast<uInt>(std::min<size_t>(left, kMaxFeed));
        z.next_in = const_cast<Bytef*>(next);
        z.avail_in = n;
        next += n;
        left -= n;
    }
}

// Ties inflateEnd to scope, so each return path of the decompressors frees the zlib state. Not
// copyable, because zlib's internal state points back to its z_stream.
class Inflater {
public:
    explicit Inflater(ZlibCodec::Format format) { ok_ = inflateInit2(&z_, WindowBits(format)) == Z_OK; }
    ~Inflater() {
        if (ok_) {
            inflateEnd(&z_);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ok() const { return ok_; }
    z_stream& stream() { return z_; }

private:
    z_stream z_{};
    bool ok_ = false;
};

// One inflate step into [dst, dst + room). Returns the zlib code; produced is what was written.
int Step(z_stream& z, uint8_t* dst, size_t room, size_t& produced) {
    z.next_out = dst;
    z.avail_out = static_cast<uInt>(std::min<size_t>(room, kMaxFeed));
    const uInt before = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    produced = before - z.avail_out;
    return rc;
}

} // namespace

std::optional<std::vector<uint8_t>> ZlibCodec::Compress(std::span<const uint8_t> input, Format format, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, WindowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    // Only a first guess, and never 0 even for empty input; the loop grows the buffer if it proves
    // too small.
    out.resize(std::min<size_t>(deflateBound(&z, static_cast<uLong>(std::min<size_t>(input.size(), kMaxFeed))) + 16,
                                input.size() + 1024));
    const uint8_t* next = input.data();
    size_t left = input.size();
    size_t used = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        Feed(z, next, left);
        if (used == out.size()) {
            out.resize(out.size() * 2 + kChunk);
        }
        // Set again on each pass, because a resize may have moved the buffer.
        z.next_out = out.data() + used;
        z.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - used, kMaxFeed));
        const uInt before = z.avail_out;
        // Z_FINISH is passed once all input is consumed, and then on each further call until
        // Z_STREAM_END, as zlib requires. Z_BUF_ERROR only means that this call made no progress,
        // so the loop goes on with more room.
        rc = deflate(&z, left == 0 && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
        used += before - z.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            deflateEnd(&z);
            return std::nullopt;
        }
    }
    deflateEnd(&z);
    out.resize(used);
    return out;
}

ZlibCodec::Status ZlibCodec::Decompress(std::span<const uint8_t> input, Format format, size_t maxOutput,
                                        std::vector<uint8_t>& out) {
    out.clear();
    Inflater inflater(format);
    if (!inflater.ok()) {
        return Status::Corrupt;
    }
    z_stream& z = inflater.stream();
    const uint8_t* next = input.data();
    size_t left = input.size();
    uint8_t chunk[kChunk];
    for (;;) {
        Feed(z, next, left);
        size_t produced = 0;
        const int rc = Step(z, chunk, sizeof chunk, produced);
        // `out` never exceeds maxOutput, so the subtraction cannot wrap. With a cap of 100000, a
        // first chunk of 65535 fits; a second of the same size exceeds the remaining 34465 and is
        // refused before it is appended.
        if (produced > maxOutput - out.size()) {
            out.clear();
            return Status::TooLarge;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_STREAM_END) {
            return Status::Ok;
        }
        // Zlib input of just the two header bytes returns Z_OK with nothing produced and nothing
        // left, which counts as truncated.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && produced == 0 && z.avail_in == 0 && left == 0)) {
            // No progress possible: the input ended inside the stream.
            if (z.avail_in == 0 && left == 0) {
                out.clear();
                return Status::Truncated;
            }
        } else if (rc != Z_OK) {
            out.clear();
            return Status::Corrupt;
        }
    }
}

// Unlike Decompress, a failure does not clear the output: `written` still tells how many bytes
// were stored before it.
ZlibCodec::Status ZlibCodec::DecompressInto(std::span<const uint8_t> input, Format format, std::span<uint8_t> out,
                                            size_t& written) {
    written = 0;
    Inflater inflater(format);
    if (!inflater.ok()) {
        return Status::Corrupt;
    }
    z_stream& z = inflater.stream();
    const uint8_t* next = input.data();
    size_t left = input.size();
    uint8_t probe = 0;
    for (;;) {
        Feed(z, next, left);
        const bool full = written == out.size();
        // Once the buffer is full, one more byte of room tells whether the stream holds more.
        size_t produced = 0;
        // A stream that fits exactly may still have its end marker or trailer unread when the
        // buffer fills. The probe step then reaches Z_STREAM_END without producing a byte, and the
        // result is Ok. An empty `out` probes from the first pass.
        const int rc =
            full ? Step(z, &probe, 1, produced) : Step(z, out.data() + written, out.size() - written, produced);
        if (full && produced > 0) {
            return Status::TooLarge;
        }
        written += full ? 0 : produced;
        if (rc == Z_STREAM_END) {
            return Status::Ok;
        }
        if (rc == Z_BUF_ERROR || (rc == Z_OK && produced == 0 && z.avail_in == 0 && left == 0)) {
            if (z.avail_in == 0 && left == 0) {
                return Status::Truncated;
            }
        } else if (rc != Z_OK) {
            return Status::Corrupt;
        }
    }
}

const char* ZlibCodec::StatusText(Status status) {
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::Corrupt:
        return "corrupt stream";
    case Status::Truncated:
        return "stream ends early";
    case Status::TooLarge:
        return "decompressed size over the limit";
    }
    return "unknown";
}

} // namespace narravel::platform
