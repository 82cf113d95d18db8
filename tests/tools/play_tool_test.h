#pragma once
// Shared fixture of the "narravel-tool play" tests: a fresh folder per test for the packed drama, the
// engine's and the content module's process-wide state reset around each test, and a runner.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "support/sample_layout.h"
#include "tool_command.h"

namespace narravel::test {

inline const std::filesystem::path kSampleDrama =
    std::filesystem::path(NARRAVEL_SOURCE_DIR) / "samples" / "sample-drama";

inline drama::RecordJson::Json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return drama::RecordJson::Json::parse(in);
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Packs a JSON record source as the build does.
inline void Pack(const std::filesystem::path& source, const std::filesystem::path& out) {
    WriteBytes(out, drama::RecordJson::Pack(ReadJson(source)));
}

// Lays out the sample drama in `out` as the build does, packing with "narravel-tool records pack".
inline void PackSample(const std::filesystem::path& out) {
    LayOutSample(kSampleDrama, out, [](const std::filesystem::path& source, const std::filesystem::path& target) {
        std::ostringstream sink, err;
        const std::vector<std::string> args = {"records", "pack", source.string(), target.string()};
        ASSERT_EQ(tools::RunTool(args, sink, err), 0) << err.str();
    });
}

class PlayToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        drama::RegisterDramaRecords();
        ResetStatics();
        dir = std::filesystem::temp_directory_path() /
              ("narravel_play_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        ResetStatics();
    }

    // "narravel-tool play <args...>"; its output lands in `out` and `err`.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), "play");
        return tools::RunTool(args, out, err);
    }

    std::filesystem::path dir;
    std::ostringstream out, err;

private:
    static void ResetStatics() {
        player::Engine::ResetStaticsForTesting();
        player::Content::ResetStaticsForTesting();
    }
};

} // namespace narravel::test
