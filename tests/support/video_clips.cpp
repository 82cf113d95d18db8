#include "support/video_clips.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace narravel::test {
namespace {

std::filesystem::path BadFolder() {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("narravel_bad_video_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto write = [&](const char* name, const std::string& bytes) {
            std::ofstream(dir / name, std::ios::binary) << bytes;
        };
        write("empty.mp4", "");
        write("text.mp4", "This is not a video, only a few words of text.\n");
        std::ifstream in(VideoClip("bars"), std::ios::binary);
        std::string clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        write("truncated.mp4", clip.substr(0, 600));
        write("huge.y4m", "YUV4MPEG2 W100000 H100000 F8:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(4096, '\x80'));
        return dir;
    }();
    return folder;
}

} // namespace

std::string VideoClip(const std::string& name) {
    return std::string(NARRAVEL_SOURCE_DIR) + "/tests/data/video/" + name + ".mp4";
}

std::string BadVideo(const std::string& name) { return (BadFolder() / name).string(); }

} // namespace narravel::test
