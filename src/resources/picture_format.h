#pragma once
// Helpers shared by the picture decoders: bounded little/big-endian reads, the size limits every decoder
// applies before it allocates, and the common error log line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace narravel::player {

using ByteSpan = std::span<const uint8_t>;

// Largest picture side and pixel count a decoder accepts. 16384 is the largest texture side devices offer;
// the pixel cap (an 8192 x 8192 RGBA picture is 256 MiB) keeps one downloaded file from exhausting memory.
inline constexpr uint32_t kMaxPictureSide = 16384;
inline constexpr uint64_t kMaxPicturePixels = uint64_t(8192) * 8192;

constexpr bool PictureSizeAllowed(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// Unchecked reads: callers test the length first.
inline uint16_t LoadU16LE(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t LoadU32LE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t LoadU32BE(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// True when data holds `text` at `offset` (bounds-checked).
inline bool BytesMatch(ByteSpan data, size_t offset, std::string_view text) {
    if (offset > data.size() || data.size() - offset < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (data[offset + i] != static_cast<uint8_t>(text[i])) return false;
    return true;
}

// Sequential little-endian reader over a byte span. A read past the end sets failed() and yields 0, so a
// header can be read field by field and checked once.
class PictureReader {
public:
    explicit PictureReader(ByteSpan data, size_t position = 0) : data_(data), pos_(position) {
        if (pos_ > data_.size()) failed_ = true;
    }
    uint8_t U8() { return Has(1) ? data_[pos_++] : 0; }
    uint16_t U16() {
        if (!Has(2)) return 0;
        uint16_t v = LoadU16LE(data_.data() + pos_);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Has(4)) return 0;
        uint32_t v = LoadU32LE(data_.data() + pos_);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Skip(size_t n) {
        if (Has(n)) pos_ += n;
    }
    void Seek(size_t position) {
        if (position > data_.size())
            failed_ = true;
        else
            pos_ = position;
    }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    bool failed() const { return failed_; }
    const uint8_t* Here() const { return data_.data() + pos_; }

private:
    bool Has(size_t n) {
        if (failed_ || data_.size() - pos_ < n) {
            failed_ = true;
            return false;
        }
        return true;
    }
    ByteSpan data_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Logs "Unable to load <format> picture: <why>".
void LogPictureError(std::string_view format, std::string_view why);

} // namespace narravel::player
