/*
 * Pulls packets from one container through FFmpeg and turns them into bottom-up RGBA pictures and
 * interleaved 16-bit sound. Open sets up the demuxer and the codecs, and the other calls work on
 * the state it builds. Next and NextAudio loop alike: take a decoded frame if the codec has one,
 * else feed it a packet from its own queue, else read one more packet, which may land in the other
 * stream's queue. Both draw on one read position in the file, so Seek resets the codecs, the
 * queues and the end flags together.
 */
#include "platform/media/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <deque>

#include "platform/core/log.h"
#include "platform/core/tls_trust.h"

namespace narravel::platform {

// Owns the FFmpeg objects of one opened source. Open replaces it whole, so an Open that gives up
// half way can simply return and leave the clearing up to the destructor.
struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    uint8_t* rgba[4] = {};
    int rgbaStride[4] = {};
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Seconds per timestamp tick: with 1/90000, a picture 180000 ticks after startPts is shown at
    // 2 s.
    double timeBase = 0;
    int64_t startPts = 0;
    bool flushed = false; // the end of the input was sent to the codec
    // Shared by both streams: once it is set neither Next nor NextAudio reads the file again,
    // until Seek clears it.
    bool inputEnded = false;
    std::deque<AVPacket*> videoPackets; // read while sound was wanted

    // The sound track, when decoded.
    AVCodecContext* audio = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* audioFrame = nullptr;
    int audioStream = -1;
    double audioTimeBase = 0;
    double videoStartSeconds = 0;
    double audioNext = 0;                                         // time after the last chunk handed out
    int audioInFormat = -1, audioInChannels = 0, audioInRate = 0; // what the converter was made for
    bool audioFlushed = false;
    bool audioDropWarned = false;
    std::deque<AVPacket*> audioPackets; // read while video was wanted

    // av_packet_free nulls only the loop's copy of each pointer, so the queue must be cleared
    // straight after or it would keep dangling ones.
    void DropPackets() {
        for (auto* queue : {&videoPackets, &audioPackets}) {
            for (AVPacket* p : *queue)
                av_packet_free(&p);
            queue->clear();
        }
    }

    // Works on a partly filled state too, since these FFmpeg calls accept null pointers.
    ~State() {
        DropPackets();
        swr_free(&resampler);
        av_frame_free(&audioFrame);
        avcodec_free_context(&audio);
        sws_freeContext(scaler);
        // av_image_alloc makes a single block that starts at the first plane, so freeing that
        // pointer frees the whole picture.
        av_freep(&rgba[0]);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void QuietLog(void*, int, const char*, va_list) {}

// FFmpeg polls this during blocking reads; a result of 1 makes the read fail with AVERROR_EXIT,
// which ReadPacket reports as "cancelled". A null flag never interrupts.
int Interrupt(void* opaque) {
    auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel && cancel->load() ? 1 : 0;
}

bool IsRemote(const std::string& source) { return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0; }

// The containers videos come in (FFmpeg's demuxer names; "mov,mp4" names the one demuxer of MP4 and
// QuickTime files, "matroska,webm" that of both). Nothing else is opened: playlists (HLS, concatenation
// lists, image sequences) would open further files or addresses named inside the video's bytes.
constexpr const char* kContainers = "mov,mp4,matroska,webm,ogg,avi";

// What FFmpeg takes `source` to be, or empty when nothing recognises it; reads the first bytes only, with
// the same protocol and TLS options (`options` is consumed).
std::string ProbedFormat(const std::string& source, AVDictionary* options, const AVIOInterruptCB& interrupt) {
    AVIOContext* io = nullptr;
    int rc = avio_open2(&io, source.c_str(), AVIO_FLAG_READ, &interrupt, &options);
    // avio_open2 leaves the entries it did not use in the dictionary, so the rest is freed whether
    // or not the open succeeded.
    av_dict_free(&options);
    if (rc < 0) return {};
    const AVInputFormat* format = nullptr;
    // 1 << 16 limits the probe to the first 65,536 bytes.
    rc = av_probe_input_buffer2(io, &format, source.c_str(), nullptr, 0, 1 << 16);
    avio_closep(&io);
    return rc >= 0 && format && format->name ? format->name : std::string();
}

// Both limits count: 8192 x 2048 is exactly kMaxPixels and passes, while 8192 x 2049 is refused
// although each side is within kMaxDimension.
bool SizeAllowed(int w, int h) {
    return w > 0 && h > 0 && w <= VideoDecoder::kMaxDimension && h <= VideoDecoder::kMaxDimension &&
           int64_t(w) * h <= VideoDecoder::kMaxPixels;
}

std::string SizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

} // namespace

// Only the pointer is kept, so the flag has to outlive the decoder.
VideoDecoder::VideoDecoder(const std::atomic<bool>* cancel) : cancel_(cancel) {}
// Defined here because State is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
VideoDecoder::~VideoDecoder() = default;

std::string VideoDecoder::Open(const std::string& source, bool withAudio) {
    // FFmpeg's own messages would go to stderr; every failure comes back as our one-line reason instead.
    // (Set on every open: other users of FFmpeg in the process, such as libvlc's modules, change it.)
    av_log_set_level(AV_LOG_QUIET);
    av_log_set_callback(QuietLog);
    state_ = std::make_unique<State>();
    State& s = *state_;
    // Allocated by hand, not by avformat_open_input, so that the interrupt callback is already in
    // place while that call connects and reads.
    s.format = avformat_alloc_context();
    if (!s.format) return "out of memory";
    s.format->interrupt_callback = {Interrupt, const_cast<std::atomic<bool>*>(cancel_)};
    // Builds a new dictionary on each call, because an opening call uses its dictionary up and the
    // probe after a refusal needs a second one.
    const auto sourceOptions = [&] {
        AVDictionary* options = nullptr;
        // Only plain files, or web addresses with verified TLS: never FFmpeg's other protocols (pipes,
        // concatenation lists and the like that a content path could name).
        av_dict_set(&options, "protocol_whitelist", IsRemote(source) ? "http,https,tcp,tls" : "file", 0);
        if (IsRemote(source)) {
            av_dict_set(&options, "tls_verify", "1", 0);
            // The process's one CA setting, as the HTTP client trusts (a private CA of a local server).
            av_dict_set(&options, "ca_file", TlsTrust::CaFileOrSystem().c_str(), 0);
            // In microseconds, so a network read or write that stalls for 15 s fails.
            av_dict_set(&options, "rw_timeout", "15000000", 0);
        }
        return options;
    };
    AVDictionary* options = sourceOptions();
    av_dict_set(&options, "format_whitelist", kContainers, 0);
    int rc = avformat_open_input(&s.format, source.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        s.format = nullptr; // freed by avformat_open_input
        if (rc == AVERROR(EINVAL)) {
            // Perhaps refused by the container list: say what the file is rather than "Invalid argument".
            const std::string format =
                ProbedFormat(source, sourceOptions(), {Interrupt, const_cast<std::atomic<bool>*>(cancel_)});
            // Demuxer names can be comma lists, so any shared name counts as a match: "hls"
            // matches nothing and is named in the reason, whereas a listed container that failed
            // otherwise falls through to FFmpeg's own error.
            if (!format.empty() && av_match_list(format.c_str(), kContainers, ',') <= 0)
                return "not a video container played here (" + format + ")";
        }
        return "cannot open: " + AvError(rc);
    }
    // The container's own claim first: nothing is read or allocated for an absurd size.
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        const AVCodecParameters* p = s.format->streams[i]->codecpar;
        // 0 x 0 means that the header gives no size yet; it passes here and is judged again once
        // the stream information has been read.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width || p->height) && !SizeAllowed(p->width, p->height))
            return "unsupported video size " + SizeText(p->width, p->height);
    }
    // Caps what avformat_find_stream_info may read to learn about the streams at 4 MiB.
    s.format->probesize = 4 << 20;
    if ((rc = avformat_find_stream_info(s.format, nullptr)) < 0) return "no stream information: " + AvError(rc);
    const AVCodec* codec = nullptr;
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s.stream < 0 || !codec) return "no video stream";
    AVStream* stream = s.format->streams[s.stream];
    const AVCodecParameters* par = stream->codecpar;
    // Checked a second time because reading the stream information can fill in or correct the
    // size. Next holds every decoded frame to the values stored here.
    if (!SizeAllowed(par->width, par->height)) return "unsupported video size " + SizeText(par->width, par->height);
    width_ = par->width;
    height_ = par->height;
    s.codec = avcodec_alloc_context3(codec);
    if (!s.codec || avcodec_parameters_to_context(s.codec, par) < 0) return "cannot set up the decoder";
    // 0 lets FFmpeg choose the number of threads. Pictures may then come out several packets after
    // their data went in, which the loop in Next allows for.
    s.codec->thread_count = 0;
    if ((rc = avcodec_open2(s.codec, codec, nullptr)) < 0) return "cannot open the decoder: " + AvError(rc);
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame) return "out of memory";
    s.timeBase = av_q2d(stream->time_base);
    s.startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const AVRational rate = av_guess_frame_rate(s.format, stream, nullptr);
    // The inverse of the rate: 30000/1001 frames a second gives about 0.0334 s. Without a usable
    // rate the header's default of 0.04 stays.
    if (rate.num > 0 && rate.den > 0) frameDuration_ = av_q2d(av_inv_q(rate));
    // The stream's duration counts in its own ticks, the container's in units of AV_TIME_BASE,
    // where 5,000,000 is 5 s. The stream's comes first as it excludes a longer sound track.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        duration_ = double(stream->duration) * s.timeBase;
    else if (s.format->duration > 0)
        duration_ = double(s.format->duration) / AV_TIME_BASE;
    s.videoStartSeconds = double(s.startPts) * s.timeBase;
    // No decoder is asked for here, so a track in an unknown codec still counts: hasAudioTrack()
    // can be true while audioRate() stays 0.
    hasAudioTrack_ = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.stream, nullptr, 0) >= 0;
    if (withAudio && hasAudioTrack_) {
        const std::string why = OpenAudio();
        if (!why.empty()) {
            Log::Warning("Video sound left out: " + why);
            // s.audio must be null again, because ReadPacket and NextAudio take it as the sign
            // that sound is decoded; left set, sound packets would go on being queued. The zero
            // rate tells the player that there is no sound.
            avcodec_free_context(&s.audio);
            swr_free(&s.resampler);
            s.audioStream = -1;
            audioChannels_ = audioRate_ = 0;
        }
    }
    return {};
}

// Returns the reason on failure and may leave a codec or converter half set up; Open releases
// them.
std::string VideoDecoder::OpenAudio() {
    State& s = *state_;
    const AVCodec* codec = nullptr;
    s.audioStream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.stream, &codec, 0);
    if (s.audioStream < 0 || !codec) return "no decoder for the sound track";
    const AVStream* stream = s.format->streams[s.audioStream];
    const AVCodecParameters* par = stream->codecpar;
    // The rate is a divisor in later time calculations, so zero and absurd values stop here.
    if (par->sample_rate < 1000 || par->sample_rate > 384000 || par->ch_layout.nb_channels < 1)
        return "unsupported sound format";
    s.audio = avcodec_alloc_context3(codec);
    if (!s.audio || avcodec_parameters_to_context(s.audio, par) < 0) return "cannot set up the sound decoder";
    if (avcodec_open2(s.audio, codec, nullptr) < 0) return "cannot open the sound decoder";
    s.audioFrame = av_frame_alloc();
    if (!s.audioFrame) return "out of memory";
    // One channel stays one; six channels, for example, become two.
    audioChannels_ = s.audio->ch_layout.nb_channels == 1 ? 1 : 2;
    audioRate_ = s.audio->sample_rate;
    AVChannelLayout out{};
    av_channel_layout_default(&out, audioChannels_);
    // Input and output rates are equal, so only the sample format and the channel layout change
    // and the timing is kept.
    if (swr_alloc_set_opts2(&s.resampler, &out, AV_SAMPLE_FMT_S16, audioRate_, &s.audio->ch_layout, s.audio->sample_fmt,
                            audioRate_, 0, nullptr) < 0 ||
        swr_init(s.resampler) < 0)
        return "cannot convert the sound";
    s.audioTimeBase = av_q2d(stream->time_base);
    s.audioInFormat = s.audio->sample_fmt;
    s.audioInChannels = s.audio->ch_layout.nb_channels;
    s.audioInRate = s.audio->sample_rate;
    return {};
}

// Reads one packet and files it under its stream. Frame means only that something was read: it may
// belong to the other stream or to one nobody wants, so callers go round until their own queue
// holds a packet.
VideoDecoder::Result VideoDecoder::ReadPacket(std::string& error) {
    State& s = *state_;
    const int rc = av_read_frame(s.format, s.packet);
    if (rc < 0) {
        if (rc == AVERROR_EXIT) {
            error = "cancelled";
            return Result::Error;
        }
        s.inputEnded = true; // the end (or a read error): the decoders drain what is left
        return Result::End;
    }
    std::deque<AVPacket*>* queue = nullptr;
    if (s.packet->stream_index == s.stream) queue = &s.videoPackets;
    // Without a sound decoder the packet gets no queue and is released at the end of this call.
    if (s.audio && s.packet->stream_index == s.audioStream) queue = &s.audioPackets;
    // Only sound needs trimming here. The video queue is bounded by its callers: Next reads only
    // when that queue is empty, and NextAudio stops reading once it is full.
    if (queue == &s.audioPackets && queue->size() >= kMaxWaitingPackets) {
        // Video is wanted far ahead of the sound: the oldest sound goes rather than memory.
        av_packet_free(&queue->front());
        queue->pop_front();
        if (!s.audioDropWarned) Log::Warning("Video sound falls behind; some of it is dropped");
        s.audioDropWarned = true;
    }
    if (queue) {
        AVPacket* kept = av_packet_alloc();
        if (kept) {
            // Moves the data reference into the queued packet and leaves s.packet blank for the
            // next read; the unref below then matters only for packets that were not queued.
            av_packet_move_ref(kept, s.packet);
            queue->push_back(kept);
        }
    }
    av_packet_unref(s.packet);
    return Result::Frame;
}

VideoDecoder::Result VideoDecoder::Next(VideoFrame& out, std::string& error) {
    if (!state_ || !state_->codec) {
        error = "not open";
        return Result::Error;
    }
    State& s = *state_;
    int badPackets = 0;
    for (;;) {
        // Taken before anything is sent: a packet goes in only after the codec answered EAGAIN,
        // which means that it has no picture ready and wants input.
        int rc = avcodec_receive_frame(s.codec, s.frame);
        if (rc == 0) {
            if (s.frame->width != width_ || s.frame->height != height_) {
                // A stream that changes size mid-way is refused rather than scaled into a wrong buffer.
                av_frame_unref(s.frame);
                error = "the video changes size";
                return Result::Error;
            }
            // Returns the same scaler while the pixel format stays the same and builds a new one
            // when it changes.
            s.scaler = sws_getCachedContext(s.scaler, width_, height_, AVPixelFormat(s.frame->format), width_, height_,
                                            AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!s.scaler) {
                av_frame_unref(s.frame);
                error = "unsupported pixel format";
                return Result::Error;
            }
            const size_t rowBytes = size_t(width_) * 4;
            if (!s.rgba[0]) { // swscale writes whole vectors: an aligned picture with padded rows of its own
                if (av_image_alloc(s.rgba, s.rgbaStride, width_, height_, AV_PIX_FMT_RGBA, 64) < 0) {
                    av_frame_unref(s.frame);
                    error = "out of memory";
                    return Result::Error;
                }
            }
            sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, height_, s.rgba, s.rgbaStride);
            // Handed out bottom row first, as textures take them.
            out.rgba.resize(rowBytes * size_t(height_));
            // Copied row by row since the aligned rows are longer than the packed ones: at a width
            // of 100, 400 bytes out of 448. With a height of 3, source row 0 goes to row 2.
            for (int y = 0; y < height_; ++y)
                std::memcpy(out.rgba.data() + size_t(height_ - 1 - y) * rowBytes,
                            s.rgba[0] + size_t(y) * size_t(s.rgbaStride[0]), rowBytes);
            const int64_t pts = s.frame->best_effort_timestamp;
            // With a start of 900 ticks at 1/90000, a timestamp of 3900 gives 3000 / 90000 = 0.033
            // s. A picture without a timestamp follows the last one by one frame duration.
            double t = pts == AV_NOPTS_VALUE ? lastTime_ + frameDuration_ : double(pts - s.startPts) * s.timeBase;
            // A jump back of 10 s or more is taken for a broken timestamp: after 20 s, a time of 9
            // s becomes 20.04 at 25 frames a second, while 15 s is kept. The first picture after
            // opening or seeking is exempt, as lastTime_ is -1 then.
            if (lastTime_ >= 0 && !(t > lastTime_ - 10)) t = lastTime_ + frameDuration_;
            out.time = t;
            out.duration = s.frame->pkt_duration > 0 ? double(s.frame->pkt_duration) * s.timeBase : frameDuration_;
            lastTime_ = t;
            av_frame_unref(s.frame);
            return Result::Frame;
        }
        if (rc == AVERROR_EOF) return Result::End;
        if (rc != AVERROR(EAGAIN)) {
            error = "decoding failed: " + AvError(rc);
            return Result::Error;
        }
        if (s.flushed) return Result::End;
        if (s.videoPackets.empty()) {
            if (!s.inputEnded) {
                // Whatever was read, the loop starts over: a video packet is found in the queue
                // next time, a sound packet leads to another read, and the end of the file leads
                // to the draining below.
                if (ReadPacket(error) == Result::Error) return Result::Error;
                continue;
            }
            avcodec_send_packet(s.codec, nullptr); // end of input: drain what is left
            s.flushed = true;
            continue;
        }
        AVPacket* packet = s.videoPackets.front();
        s.videoPackets.pop_front();
        rc = avcodec_send_packet(s.codec, packet);
        av_packet_free(&packet);
        // Up to 64 damaged packets are skipped in one call; the 65th before a picture appears is
        // an error. The count is local, so each picture delivered starts it afresh.
        if (rc < 0 && rc != AVERROR(EAGAIN) && ++badPackets > 64) {
            error = "damaged video data: " + AvError(rc);
            return Result::Error;
        }
    }
}

// The counterpart of Next for sound. Without a decoded track it answers End, not Error, so callers
// need no special case for silent videos.
VideoDecoder::Result VideoDecoder::NextAudio(AudioChunk& out, std::string& error) {
    if (!state_ || !state_->audio) return Result::End;
    State& s = *state_;
    int badPackets = 0;
    for (;;) {
        int rc = avcodec_receive_frame(s.audio, s.audioFrame);
        if (rc == 0) {
            AVFrame* f = s.audioFrame;
            if (f->format != s.audioInFormat || f->ch_layout.nb_channels != s.audioInChannels ||
                f->sample_rate != s.audioInRate) {
                // Converting it as the old format would read past its planes.
                av_frame_unref(f);
                error = "the sound changes format";
                return Result::Error;
            }
            // An upper bound for the output; the buffer is made that large and cut to the count
            // really written.
            const int room = swr_get_out_samples(s.resampler, f->nb_samples);
            if (room <= 0) {
                av_frame_unref(f);
                continue;
            }
            out.pcm.resize(size_t(room) * size_t(audioChannels_));
            auto* target = reinterpret_cast<uint8_t*>(out.pcm.data());
            const int got =
                swr_convert(s.resampler, &target, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
            const int64_t pts = f->best_effort_timestamp;
            av_frame_unref(f);
            if (got < 0) {
                error = "the sound cannot be converted";
                return Result::Error;
            }
            if (got == 0) continue;
            out.pcm.resize(size_t(got) * size_t(audioChannels_));
            out.frames = got;
            // Sound stamped 1.5 s in a file whose video starts at 1.4 s gets the time 0.1. The
            // result is negative for sound that begins before the video.
            out.time = pts == AV_NOPTS_VALUE ? s.audioNext : double(pts) * s.audioTimeBase - s.videoStartSeconds;
            s.audioNext = out.time + double(got) / audioRate_;
            return Result::Frame;
        }
        if (rc == AVERROR_EOF) return Result::End;
        if (rc != AVERROR(EAGAIN)) {
            error = "sound decoding failed: " + AvError(rc);
            return Result::Error;
        }
        if (s.audioFlushed) return Result::End;
        if (s.audioPackets.empty()) {
            if (!s.inputEnded) {
                // Reaching the next sound packet would mean storing still more video, so the
                // caller has to take pictures with Next before asking again.
                if (s.videoPackets.size() >= kMaxWaitingPackets) return Result::Blocked;
                if (ReadPacket(error) == Result::Error) return Result::Error;
                continue;
            }
            avcodec_send_packet(s.audio, nullptr);
            s.audioFlushed = true;
            continue;
        }
        AVPacket* packet = s.audioPackets.front();
        s.audioPackets.pop_front();
        rc = avcodec_send_packet(s.audio, packet);
        av_packet_free(&packet);
        if (rc < 0 && rc != AVERROR(EAGAIN) && ++badPackets > 64) {
            error = "damaged sound data: " + AvError(rc);
            return Result::Error;
        }
    }
}

bool VideoDecoder::Seek(double seconds) {
    if (!state_ || !state_->codec) return false;
    State& s = *state_;
    // Turns seconds into ticks above the stream's start: 2.5 s at 1/1000 is startPts + 2500.
    // Negative times count as 0.
    const int64_t target = s.startPts + int64_t(std::max(0.0, seconds) / s.timeBase);
    if (av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(s.format, s.stream, s.startPts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // A codec that was sent the end of input gives nothing more until it is flushed, so looping
    // after the end depends on this as much as seeking does.
    avcodec_flush_buffers(s.codec);
    s.flushed = s.inputEnded = false;
    // These packets were read at the old position and would be decoded ahead of the new ones.
    s.DropPackets();
    if (s.audio) {
        avcodec_flush_buffers(s.audio);
        swr_close(s.resampler); // drops what it held back
        swr_init(s.resampler);
        s.audioFlushed = false;
        s.audioNext = 0;
    }
    // Turns off the backward-jump check for the next picture; otherwise a seek from 60 s to 5 s
    // would be stamped as continuing at 60 s.
    lastTime_ = -1;
    return true;
}

} // namespace narravel::platform
