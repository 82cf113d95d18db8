/*
 * Encodes PCM by giving libsndfile callbacks over a growing byte vector in place of a file on
 * disk. EncodeSound checks the layout, opens the virtual file, writes the frames in blocks and
 * closes it. The bytes are taken only after the close, which flushes the encoder and may go back
 * to complete the header.
 */
#include "platform/audio/sound_encoder.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>

namespace narravel::platform {
namespace {

struct Sink {
    std::vector<uint8_t> bytes;
    int64_t position = 0;

    static sf_count_t Length(void* u) { return sf_count_t(static_cast<Sink*>(u)->bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* u) {
        Sink& s = *static_cast<Sink*>(u);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s.position : int64_t(s.bytes.size());
        // Only positions before the start are refused; one past the end is allowed and leaves the
        // size alone until a write.
        if (base + offset < 0) return -1;
        s.position = base + offset;
        return s.position;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* u) {
        Sink& s = *static_cast<Sink*>(u);
        if (count <= 0 || s.position >= int64_t(s.bytes.size())) return 0;
        const sf_count_t n = std::min<sf_count_t>(count, sf_count_t(s.bytes.size()) - s.position);
        std::memcpy(out, s.bytes.data() + s.position, size_t(n));
        s.position += n;
        return n;
    }
    static sf_count_t Write(const void* in, sf_count_t count, void* u) {
        Sink& s = *static_cast<Sink*>(u);
        if (count <= 0) return 0;
        // Grows only when the write passes the end, so header bytes rewritten at 0 keep the rest.
        // With 10 bytes held, writing 4 at position 14 gives 18, and the gap of 4 is zeros.
        const size_t end = size_t(s.position) + size_t(count);
        if (end > s.bytes.size()) s.bytes.resize(end);
        std::memcpy(s.bytes.data() + s.position, in, size_t(count));
        s.position += count;
        return count;
    }
    static sf_count_t Tell(void* u) { return static_cast<Sink*>(u)->position; }
};

int SfFormat(AudioFormat format) {
    switch (format) {
    case AudioFormat::Wav:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFormat::Aiff:
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    case AudioFormat::OggVorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

} // namespace

std::optional<std::vector<uint8_t>> EncodeSound(std::span<const int16_t> samples, int channels, int frequency,
                                                AudioFormat format, std::string& error) {
    // The channel range is tested first, so the remainder never divides by zero. Five samples in
    // stereo are refused; an empty span passes.
    if (channels < 1 || channels > 2 || frequency < 1 || samples.size() % size_t(channels) != 0) {
        error = "bad PCM layout";
        return std::nullopt;
    }
    Sink sink;
    SF_VIRTUAL_IO vio{&Sink::Length, &Sink::Seek, &Sink::Read, &Sink::Write, &Sink::Tell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = SfFormat(format);
    SNDFILE* file = sf_open_virtual(&vio, SFM_WRITE, &info, &sink);
    if (!file) {
        // There is no handle after a failed open, so the library's message is asked for with null.
        error = std::string("cannot encode ") + std::string(ToString(format)) + ": " + sf_strerror(nullptr);
        return std::nullopt;
    }
    // In blocks: libvorbis's encoder takes a whole write into one analysis buffer and fails on long ones.
    constexpr sf_count_t kBlock = 4096;
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
    bool written = true;
    // 10000 frames go out as 4096, 4096 and 1808; a short write ends the loop.
    for (sf_count_t at = 0; at < frames && written; at += kBlock) {
        const sf_count_t n = std::min(kBlock, frames - at);
        written = sf_writef_short(file, samples.data() + at * channels, n) == n;
    }
    // The close stands first in the condition so that it also runs after a failed write and frees
    // the handle.
    if (sf_close(file) != 0 || !written) {
        error = "encoding failed";
        return std::nullopt;
    }
    return std::move(sink.bytes);
}

} // namespace narravel::platform
