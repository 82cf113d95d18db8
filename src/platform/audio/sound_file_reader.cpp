#include "platform/audio/sound_file_reader.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace narravel::platform {

std::string_view ToString(AudioFormat format) {
    switch (format) {
    case AudioFormat::Wav:
        return "WAV";
    case AudioFormat::Mp3:
        return "MP3";
    case AudioFormat::Aiff:
        return "AIFF";
    case AudioFormat::OggVorbis:
        return "Ogg Vorbis";
    }
    return "unknown";
}

namespace {

constexpr int kIoBuffer = 64 * 1024;
// Packets in a row that fail to decode before the rest of the file is given up.
constexpr int kMaxDecodeErrors = 64;

const char* DemuxerName(AudioFormat format) {
    switch (format) {
    case AudioFormat::Wav:
        return "wav";
    case AudioFormat::Aiff:
        return "aiff";
    case AudioFormat::OggVorbis:
        return "ogg";
    case AudioFormat::Mp3:
        return "mp3";
    }
    return "";
}

bool IsPcm(AVCodecID id) { return id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT; }

// The codecs each container normally carries; anything else in it is refused rather than handed to an
// arbitrary decoder.
bool CodecFits(AVCodecID id, AudioFormat format) {
    switch (format) {
    case AudioFormat::Wav:
    case AudioFormat::Aiff:
        return IsPcm(id) || (id >= AV_CODEC_ID_ADPCM_IMA_QT && id < AV_CODEC_ID_AMR_NB) || id == AV_CODEC_ID_GSM ||
               id == AV_CODEC_ID_GSM_MS;
    case AudioFormat::OggVorbis:
        return id == AV_CODEC_ID_VORBIS;
    case AudioFormat::Mp3:
        return id == AV_CODEC_ID_MP3 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP1;
    }
    return false;
}

void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

// One pass of demuxing and decoding over the byte source, with its own read position; converted samples
// wait in `pending` until they are read.
struct SoundFileReader::Decoder {
    std::shared_ptr<const AudioByteSource> bytes;
    int64_t position = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool drained = false;

    // What the samples are converted to, and what the converter was made for.
    int outChannels = 0;
    int outRate = 0;
    AVChannelLayout swrLayout{};
    int swrFormat = -1;
    int swrRate = 0;

    std::vector<int16_t> pending; // samples [pendingAt, pendingEnd) wait to be read
    size_t pendingAt = 0;
    size_t pendingEnd = 0;

    ~Decoder() {
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    static int ReadIo(void* user, uint8_t* out, int size) {
        Decoder& d = *static_cast<Decoder*>(user);
        if (size <= 0) return 0;
        const int64_t n = d.bytes->ReadAt(d.position, {out, size_t(size)});
        if (n <= 0) return AVERROR_EOF;
        d.position += n;
        return int(n);
    }
    static int64_t SeekIo(void* user, int64_t offset, int whence) {
        Decoder& d = *static_cast<Decoder*>(user);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return d.bytes->Size();
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? d.position : d.bytes->Size();
        if (offset > INT64_MAX - base || base + offset < 0) return AVERROR(EINVAL);
        d.position = base + offset;
        return d.position;
    }

    // Opens the container and the decoder of its sound; false with the reason in error.
    bool Open(AudioFormat expected, std::string& error) {
        QuietLibraries();
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
        if (buffer) io = avio_alloc_context(buffer, kIoBuffer, 0, this, &ReadIo, nullptr, &SeekIo);
        format = avformat_alloc_context();
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!io || !format || !packet || !frame) {
            if (!io) av_free(buffer);
            error = "out of memory";
            return false;
        }
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        const AVInputFormat* demuxer = av_find_input_format(DemuxerName(expected));
        if (avformat_open_input(&format, nullptr, demuxer, nullptr) < 0) { // frees format on failure
            // The demuxer of the expected format found nothing to read in bytes held in memory.
            error = "not a readable " + std::string(ToString(expected)) + " file (no decodable audio frames)";
            return false;
        }
        // The first sound stream (an MP3's header names no channels or rate, which the library's own pick
        // of a best stream would ask for).
        for (unsigned i = 0; i < format->nb_streams && stream < 0; ++i)
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) stream = int(i);
        if (stream < 0) {
            error = "the data is not " + std::string(ToString(expected));
            return false;
        }
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        if (!CodecFits(par->codec_id, expected)) {
            error = "the data is not " + std::string(ToString(expected));
            return false;
        }
        if (par->ch_layout.nb_channels > kMaxFileChannels) {
            error = std::to_string(par->ch_layout.nb_channels) + " channels";
            return false;
        }
        if (par->sample_rate != 0 && (par->sample_rate < kMinRate || par->sample_rate > kMaxRate)) {
            error = "sample rate " + std::to_string(par->sample_rate) + " Hz is out of range";
            return false;
        }
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (!codec || avcodec_parameters_to_context(codec, par) < 0) {
            error = "no decoder for this " + std::string(ToString(expected)) + " file";
            return false;
        }
        codec->pkt_timebase = format->streams[stream]->time_base;
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) < 0) {
            error = "the " + std::string(ToString(expected)) + " data cannot be decoded";
            return false;
        }
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
        return true;
    }

    // The next decoded frame into `frame`: 1; 0 at the end; -1 when the data stops decoding.
    int NextFrame() {
        int errors = 0;
        for (;;) {
            int r = avcodec_receive_frame(codec, frame);
            if (r == 0) return 1;
            if (r == AVERROR_EOF) return 0;
            if (r != AVERROR(EAGAIN)) {
                if (++errors > kMaxDecodeErrors) return -1;
                continue;
            }
            if (drained) return 0;
            r = av_read_frame(format, packet);
            if (r < 0) {
                // The end, or bytes that no longer demux (a cut file): what was decoded stands.
                drained = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index != stream) {
                av_packet_unref(packet);
                continue;
            }
            r = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (r < 0 && r != AVERROR(EAGAIN) && ++errors > kMaxDecodeErrors) return -1;
        }
    }

    // Room for the decoded frame's samples once converted (frames; 0 when it cannot be converted).
    int Room() {
        const int channels = frame->ch_layout.nb_channels;
        if (channels < 1 || channels > kMaxFileChannels || frame->sample_rate < kMinRate ||
            frame->sample_rate > kMaxRate || frame->nb_samples < 0)
            return -1;
        if (frame->format == AV_SAMPLE_FMT_S16 && channels == outChannels && frame->sample_rate == outRate)
            return frame->nb_samples;
        if (!swr || swrFormat != frame->format || swrRate != frame->sample_rate ||
            av_channel_layout_compare(&swrLayout, &frame->ch_layout) != 0) {
            AVChannelLayout in{};
            if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&in, channels); // as FFmpeg's own tools name an unnamed layout
            else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
                return -1;
            AVChannelLayout out{};
            av_channel_layout_default(&out, outChannels);
            swr_free(&swr);
            const bool made = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, outRate, &in,
                                                  AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) >= 0 &&
                              swr_init(swr) >= 0;
            av_channel_layout_uninit(&in);
            av_channel_layout_uninit(&out);
            av_channel_layout_uninit(&swrLayout);
            if (!made || av_channel_layout_copy(&swrLayout, &frame->ch_layout) < 0) {
                swr_free(&swr);
                return -1;
            }
            swrFormat = frame->format;
            swrRate = frame->sample_rate;
        }
        return std::max(swr_get_out_samples(swr, frame->nb_samples), 0);
    }

    // The decoded frame converted into dest (room frames, from Room()), without its first `skip` frames;
    // the frames written, or -1 when it cannot be converted.
    int ConvertInto(int16_t* dest, int room, int skip) {
        if (frame->format == AV_SAMPLE_FMT_S16 && frame->ch_layout.nb_channels == outChannels &&
            frame->sample_rate == outRate) {
            const int count = std::min(frame->nb_samples - skip, room);
            if (count <= 0) return 0;
            std::memcpy(dest, frame->extended_data[0] + size_t(skip) * size_t(outChannels) * sizeof(int16_t),
                        size_t(count) * size_t(outChannels) * sizeof(int16_t));
            return count;
        }
        auto* out = reinterpret_cast<uint8_t*>(dest);
        const int made =
            swr_convert(swr, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (made < 0) return -1;
        const int kept = std::max(made - skip, 0);
        if (kept > 0 && skip > 0)
            std::memmove(dest, dest + size_t(made - kept) * size_t(outChannels),
                         size_t(kept) * size_t(outChannels) * sizeof(int16_t));
        return kept;
    }

    // The decoded frame, from its `skip`th sample, converted into `pending` (which must be empty); false
    // when the frame cannot be converted.
    bool Convert(int skip = 0) {
        const int room = Room();
        if (room < 0) return false;
        if (pending.size() < size_t(room) * size_t(outChannels)) pending.resize(size_t(room) * size_t(outChannels));
        const int n = ConvertInto(pending.data(), room, skip);
        pendingAt = 0;
        pendingEnd = size_t(std::max(n, 0)) * size_t(outChannels);
        return n >= 0;
    }
};

std::unique_ptr<SoundFileReader> SoundFileReader::Open(std::shared_ptr<const AudioByteSource> bytes,
                                                       AudioFormat expected, std::string& error) {
    if (!bytes || bytes->Size() <= 0) {
        error = "no data";
        return nullptr;
    }
    std::unique_ptr<SoundFileReader> reader(new SoundFileReader());
    reader->bytes_ = std::move(bytes);
    reader->format_ = expected;
    auto decoder = std::make_unique<Decoder>();
    decoder->bytes = reader->bytes_;
    if (!decoder->Open(expected, error)) return nullptr;
    // The first frame tells what the file really holds (an MP3's header says little).
    const int first = decoder->NextFrame();
    if (first <= 0) {
        error = first < 0 ? "the data cannot be decoded" : "no audio frames";
        return nullptr;
    }
    const AVFrame* frame = decoder->frame;
    const int channels = frame->ch_layout.nb_channels;
    if (channels < 1 || channels > kMaxFileChannels) {
        error = std::to_string(channels) + " channels";
        return nullptr;
    }
    if (frame->sample_rate < kMinRate || frame->sample_rate > kMaxRate) {
        error = "sample rate " + std::to_string(frame->sample_rate) + " Hz is out of range";
        return nullptr;
    }
    decoder->outChannels = std::min(channels, kMaxChannels);
    decoder->outRate = frame->sample_rate;
    if (!decoder->Convert()) {
        error = "the data cannot be decoded";
        return nullptr;
    }
    reader->channels_ = decoder->outChannels;
    reader->fileChannels_ = channels;
    reader->frequency_ = decoder->outRate;

    const AVStream* stream = decoder->format->streams[decoder->stream];
    int64_t frames = 0;
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, reader->frequency_});
    else if (decoder->format->duration > 0)
        frames = av_rescale(decoder->format->duration, reader->frequency_, AV_TIME_BASE);
    // Plain samples cannot outnumber the bytes that hold them, whatever a damaged header declares.
    const int blockAlign = stream->codecpar->block_align;
    if (IsPcm(stream->codecpar->codec_id) && blockAlign > 0)
        frames = std::min(frames, reader->bytes_->Size() / blockAlign);
    reader->frames_ = std::max<int64_t>(frames, int64_t(decoder->pendingEnd) / reader->channels_);
    reader->decoder_ = std::move(decoder);
    return reader;
}

SoundFileReader::~SoundFileReader() = default;

int64_t SoundFileReader::Read(std::span<int16_t> out) {
    const size_t wanted = out.size() / size_t(channels_);
    if (wanted == 0 || failed_ || !decoder_) return 0;
    Decoder& d = *decoder_;
    const size_t channels = size_t(channels_);
    size_t got = 0; // frames
    while (got < wanted) {
        if (d.pendingAt < d.pendingEnd) {
            const size_t n = std::min((wanted - got) * channels, d.pendingEnd - d.pendingAt);
            std::memcpy(out.data() + got * channels, d.pending.data() + d.pendingAt, n * sizeof(int16_t));
            got += n / channels;
            d.pendingAt += n;
            continue;
        }
        const int r = d.NextFrame();
        if (r < 0) failed_ = true;
        if (r <= 0) break;
        const int room = d.Room();
        if (room < 0) {
            failed_ = true;
            break;
        }
        // Straight into the caller's buffer when the frame fits, else through `pending`.
        if (size_t(room) <= wanted - got) {
            const int n = d.ConvertInto(out.data() + got * channels, room, 0);
            if (n < 0) {
                failed_ = true;
                break;
            }
            got += size_t(n);
        } else if (!d.Convert()) {
            failed_ = true;
            break;
        }
    }
    return int64_t(got);
}

bool SoundFileReader::Reopen() {
    auto decoder = std::make_unique<Decoder>();
    decoder->bytes = bytes_;
    std::string error;
    if (!decoder->Open(format_, error)) {
        decoder_.reset();
        failed_ = true;
        return false;
    }
    decoder->outChannels = channels_;
    decoder->outRate = frequency_;
    decoder_ = std::move(decoder);
    return true;
}

bool SoundFileReader::Seek(int64_t frame) {
    failed_ = false;
    if (frame < 0) return false;
    // From a fresh pass over the bytes: exact for every format (a demuxer's seek is not, for MP3).
    if (!Reopen()) return false;
    Decoder& d = *decoder_;
    AVStream* stream = d.format->streams[d.stream];
    // Far into a long file, the demuxer's seek gets close first; the frames' own times then place the
    // start exactly, and without those the pass decodes from the start.
    int64_t at = 0;
    if (frame > frequency_ && format_ != AudioFormat::Mp3) {
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const int64_t target = start + av_rescale_q(frame, AVRational{1, frequency_}, stream->time_base);
        if (av_seek_frame(d.format, d.stream, target, AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(d.codec);
            for (;;) {
                const int r = d.NextFrame();
                if (r <= 0) break;
                const int64_t pts = d.frame->best_effort_timestamp;
                if (pts == AV_NOPTS_VALUE) break;
                const int64_t first = av_rescale_q(pts - start, stream->time_base, AVRational{1, frequency_});
                if (first > frame) break;
                if (first + d.frame->nb_samples <= frame) continue;
                if (!d.Convert(int(frame - first))) break;
                return true;
            }
        }
        // Start again from the first byte.
        if (!Reopen()) return false;
    }
    Decoder& f = *decoder_;
    for (;;) {
        const int r = f.NextFrame();
        if (r < 0) failed_ = true;
        if (r <= 0) return false; // the end before that frame
        const int n = f.frame->nb_samples;
        if (at + n > frame) return f.Convert(int(frame - at)) || (failed_ = true, false);
        at += n;
    }
}

} // namespace narravel::platform
