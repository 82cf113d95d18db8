#include "audio_command.h"

#include <cstdio>
#include <ostream>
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
    const platform::AudioFormat format = player::AudioClipLoader::DetectFormat(bytes);
    player::AudioClipLoader::ClipRef clip;
    {
        LogFold log;
        clip = player::AudioClipLoader::DecodeBytes(std::move(bytes), in, false, error);
    }
    if (!clip) return Fail(err, in + ": " + std::string(platform::ToString(format)) + ": " + error);
    auto writer = platform::WavWriter::Create(outPath, clip->channels(), clip->frequency(), error);
    if (!writer) return Fail(err, error);
    if (!writer->Write(clip->Pcm()) || !writer->Close()) return Fail(err, outPath + ": write failed");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", double(clip->length()));
    out << in << ": " << platform::ToString(format) << ", " << clip->channels()
        << (clip->channels() == 1 ? " channel, " : " channels, ") << clip->frequency() << " Hz, " << clip->samples()
        << " frames (" << seconds << " s) -> " << outPath << '\n';
    return 0;
}

} // namespace narravel::tools
