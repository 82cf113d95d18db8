/*
 * Hands out paths to video inputs: committed clips by name, damaged files, and clips ffmpeg makes
 * on request. The last two share a scratch folder that is created and filled on the first call
 * needing it and removed when the process ends normally. FfmpegFrame() gives ffmpeg's own picture
 * to compare a decoder with.
 */
#include "support/video_clips.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace narravel::test {
namespace {

// The damaged files and the clips ffmpeg makes, in one folder per process that goes with the process.
struct BadFiles {
    std::filesystem::path dir;
    BadFiles() {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("narravel_bad_video_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto write = [&](const char* name, const std::string& bytes) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the next step.
            std::ofstream(dir / name, std::ios::binary) << bytes;
        };
        write("empty.mp4", "");
        write("text.mp4", "This is not a video, only a few words of text.\n");
        std::ifstream in(VideoClip("bars"), std::ios::binary);
        std::string clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        write("truncated.mp4", clip.substr(0, 600));
        write("cut.mp4", clip.substr(0, 2010)); // inside the frame at 1 s: frames 0 to 7 whole
        write("huge.y4m", "YUV4MPEG2 W100000 H100000 F8:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(4096, '\x80'));
    }
    ~BadFiles() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const std::filesystem::path& BadFolder() {
    static const BadFiles files;
    return files.dir;
}

} // namespace

std::string VideoClip(const std::string& name) {
    return std::string(NARRAVEL_SOURCE_DIR) + "/tests/data/video/" + name + ".mp4";
}

// The name is only joined to the folder, which is how "missing.mp4" gives a path to nothing.
std::string BadVideo(const std::string& name) { return (BadFolder() / name).string(); }

std::string FfmpegClip(const std::string& name, const std::string& arguments) {
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    // Held while ffmpeg runs, so a second thread asking for the same name waits for the finished
    // file.
    std::lock_guard lock(mutex);
    // The name alone is the key: a later call with other arguments gets the first clip, and a
    // failure is remembered as an empty path and not retried.
    if (auto it = made.find(name); it != made.end()) return it->second;
    const std::string path = (BadFolder() / name).string();
    const std::string command = "ffmpeg -v error -nostdin -y " + arguments + " '" + path + "'";
    return made[name] = std::system(command.c_str()) == 0 ? path : std::string();
}

std::vector<uint8_t> FfmpegFrame(const std::string& clip, double seconds) {
    const std::string out = clip + "." + std::to_string(seconds) + ".rgba";
    std::ostringstream command;
    command << "ffmpeg -v error -nostdin -y -ss " << seconds << " -i '" << clip
            << "' -frames:v 1 -f rawvideo -pix_fmt rgba '" << out << "'";
    if (std::system(command.str().c_str()) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace narravel::test
