/*
 * Recognises HEIC data and reads the picture size from its nested boxes without decoding pixels.
 * Each Find searches one level of boxes and returns a reader over the content of its match, so
 * TryGetSize goes down box by box and gives up at the first one missing.
 */
#include "resources/heic_image_probe.h"

#include "platform/core/log.h"

namespace narravel::player {

bool IsoBoxReader::Matches(ByteSpan data, std::string_view text, int64_t offset) {
    return offset >= 0 && BytesMatch(data, size_t(offset), text);
}

std::optional<IsoBoxReader> IsoBoxReader::Find(std::string_view type) const {
    // The range is clipped to the data, so every read below lies inside it.
    const int64_t rangeEnd = std::min<int64_t>(offset_ + length_, int64_t(data_.size()));
    const int64_t end = rangeEnd - 8;
    int64_t p = offset_;
    while (p >= 0 && p < end) {
        // A box's size includes its 8-byte header. Sizes of 2^31 and more turn negative in the
        // cast and are refused, and refusing 0 keeps the loop moving forward.
        const int64_t size = static_cast<int32_t>(LoadU32BE(data_.data() + p));
        if (size < 1 || size > rangeEnd - p) return std::nullopt;
        if (Matches(data_, type, p + 4)) return IsoBoxReader(data_, p + 8, size - 8);
        p += size;
    }
    return std::nullopt;
}

bool HeicImageProbe::IsHeic(ByteSpan data) {
    return data.size() >= 12 && BytesMatch(data, 5, "typ") &&
           (BytesMatch(data, 8, "heic") || BytesMatch(data, 8, "mif1"));
}

bool HeicImageProbe::TryGetSize(ByteSpan data, int& width, int& height) {
    width = height = 0;
    std::optional<IsoBoxReader> r = IsoBoxReader(data).Find("meta");
    if (!r || r->length() <= 4) return false;
    r = r->Skip(4).Find("iprp");
    if (r) r = r->Find("ipco");
    if (r) r = r->Find("ispe");
    // Version and flags, then the 32-bit width and height, of which the low 16 bits are read.
    if (!r || r->length() < 12) return false;
    const int64_t k = r->offset();
    // The width fills content bytes 4 to 7, high byte first; 0x0F and 0xC0 in the last two give
    // 4032.
    width = data[size_t(k + 6)] << 8 | data[size_t(k + 7)];
    height = data[size_t(k + 10)] << 8 | data[size_t(k + 11)];
    return width > 0 && height != 0;
}

std::optional<DecodedImage> HeicImageProbe::Load(ByteSpan data) {
    int width = 0, height = 0;
    if (!data.empty() && TryGetSize(data, width, height))
        platform::Log::Error("HEIC is not supported on this platform");
    return std::nullopt;
}

} // namespace narravel::player
