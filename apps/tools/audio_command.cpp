/*
 * Decodes one sound file and writes it out as WAV, then prints a line with its format, channels,
 * rate and length. The clip loader yields either a clip held whole in memory, which is written in
 * one call, or a streamed one, which is read again block by block. Failures at each stage end the
 * run through Fail.
 */
#include "audio_command.h"

#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "log_fold.h"
#include "platform/audio/wav_writer.h"
#include "resources/audio_clip_loader.h"
#include "tool_files.h"

namespace narravel::tools {

int RunAudioCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3 || args[0] != "decode") return Fail(err, "usage: narravel-tool audio decode IN OUT.wav");
    const std::string& in = args[1];
    const std::string& outPath = args[2];
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(in, bytes, error)) return Fail(err, error);
    if (bytes.size() < 4)
        return Fail(err, in + ": too short to be a sound (" + std::to_string(bytes.size()) + " bytes)");
    // Taken before the bytes are moved into the decoder, since the messages below still need the
    // format.
    const platform::AudioFormat format = player::AudioClipLoader::DetectFormat(bytes);
    player::AudioClipLoader::ClipRef clip;
    {
        // The log is held for the decoding alone; the block's end gives the earlier sink back.
        LogFold log;
        clip = player::AudioClipLoader::DecodeBytes(std::move(bytes), in, false, error);
    }
    if (!clip) return Fail(err, in + ": " + std::string(platform::ToString(format)) + ": " + error);
    auto writer = platform::WavWriter::Create(outPath, clip->channels(), clip->frequency(), error);
    if (!writer) return Fail(err, error);
    bool written = true;
    int64_t frames = clip->samples();
    if (clip->IsStreamed()) {
        // Too long to hold decoded: written as it is read.
        auto reader = clip->OpenReader();
        if (!reader) return Fail(err, in + ": cannot be read again");
        // Room for 8192 frames of interleaved samples: 16384 values for stereo. Read counts
        // frames, so 100 stereo frames are written as the first 200 values.
        std::vector<int16_t> block(size_t(8192) * size_t(reader->Channels()));
        // The length of a streamed clip is counted from what is really read.
        frames = 0;
        for (int64_t n; written && (n = reader->Read(block)) > 0; frames += n)
            written = writer->Write(std::span<const int16_t>(block).first(size_t(n) * size_t(reader->Channels())));
    } else {
        written = writer->Write(clip->Pcm());
    }
    // Close can fail too, so success is reported only after it.
    if (!written || !writer->Close()) return Fail(err, outPath + ": write failed");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", double(frames) / clip->frequency());
    out << in << ": " << platform::ToString(format) << ", " << clip->channels()
        << (clip->channels() == 1 ? " channel, " : " channels, ") << clip->frequency() << " Hz, " << frames
        << " frames (" << seconds << " s) -> " << outPath << '\n';
    return 0;
}

} // namespace narravel::tools
