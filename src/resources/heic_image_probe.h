#pragma once
// HeicImageProbe: recognises HEIC pictures (HEIF in the ISO base media file format) and refuses them: this
// platform has no HEIC decoder. Load always gives no image; for a well-formed file (one whose "ispe" size
// box can be found) it logs "HEIC is not supported on this platform". IsoBoxReader walks the boxes on the way
// (meta -> iprp -> ipco -> ispe); 64-bit and to-the-end box sizes are not handled.
#include <cstdint>
#include <optional>
#include <string_view>

#include "resources/decoded_image.h"
#include "resources/picture_format.h"

namespace narravel::player {

class IsoBoxReader {
public:
    explicit IsoBoxReader(ByteSpan data) : data_(data), offset_(0), length_(int64_t(data.size())) {}
    IsoBoxReader(ByteSpan data, int64_t offset, int64_t length) : data_(data), offset_(offset), length_(length) {}

    // Reader over the content of the first child box of that type in the range, or none.
    std::optional<IsoBoxReader> Find(std::string_view type) const;
    static bool Matches(ByteSpan data, std::string_view text, int64_t offset);

    int64_t offset() const { return offset_; }
    int64_t length() const { return length_; }
    // The range without its first n bytes (version and flags of a full box).
    IsoBoxReader Skip(int64_t n) const { return {data_, offset_ + n, length_ - n}; }

private:
    ByteSpan data_;
    int64_t offset_;
    int64_t length_;
};

class HeicImageProbe {
public:
    static bool IsHeic(ByteSpan data);
    static bool TryGetSize(ByteSpan data, int& width, int& height);
    static std::optional<DecodedImage> Load(ByteSpan data);
};

} // namespace narravel::player
