// The video players' "<hash>.mp4" copies in the cache folder keep within the download cache's size limit:
// the least recently used copies go, a copy used again stays, and other files of the folder are not theirs
// to delete.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/folders.h"
#include "resources/download_limits.h"
#include "video/video_files.h"

namespace narravel::player::video {
namespace {

namespace fs = std::filesystem;

TEST(VideoFiles, CacheCopiesKeepWithinTheCacheLimit) {
    const fs::path cache = fs::temp_directory_path() / ("narravel-video-files-" + std::to_string(::getpid()));
    fs::remove_all(cache);
    fs::create_directories(cache);
    platform::Folders::SetTemporaryCache(cache);
    DownloadLimits::cacheMaxBytes = 2500;
    std::ofstream(cache / "notes.txt") << std::string(5000, 'n'); // not a copy: never counted or removed

    auto clip = [](char fill) { return std::vector<uint8_t>(1000, uint8_t(fill)); };
    const std::string a = CacheCopy(clip('a'));
    const std::string b = CacheCopy(clip('b'));
    EXPECT_EQ(CacheCopy(clip('a')), a); // used again: now the more recent of the two
    const std::string c = CacheCopy(clip('c'));
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(c));
    EXPECT_TRUE(fs::exists(cache / "notes.txt"));

    platform::Folders::Reset();
    fs::remove_all(cache);
}

} // namespace
} // namespace narravel::player::video
