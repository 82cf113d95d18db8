// File-store write and read of a 1 MB payload (text-like, so deflate has work to do): the write includes
// the backup rotation, the flush to the device and the rename; the read includes the CRC check.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "drama/file_store.h"
#include "platform/core/folders.h"

namespace narravel::player {
namespace {

// Generates a repeatable text of exactly 1 MiB and times the file store on it: writing to disk,
// reading back, and packing and unpacking in memory. The two disk benchmarks first create a guard
// object that points the persistent data folder at a temporary one, and its destructor restores
// the setting and deletes the files. The guard must therefore exist before the first store call.
std::vector<uint8_t> Payload() {
    std::vector<uint8_t> payload;
    payload.reserve(1 << 20);
    uint32_t x = 12345;
    while (payload.size() < (1u << 20)) {
        // Unsigned arithmetic wraps, and the fixed seed gives the same words on every run, so
        // timings compare.
        x = x * 1103515245u + 12345u;
        const std::string word = "word" + std::to_string((x >> 16) % 5000) + (x % 7 ? " " : ".\n");
        payload.insert(payload.end(), word.begin(), word.end());
    }
    // The last word can run past the limit, so the surplus is cut off.
    payload.resize(1 << 20);
    return payload;
}

class StoreFolder {
public:
    // The process id keeps two runs at the same time out of each other's folder.
    StoreFolder()
        : folder_(std::filesystem::temp_directory_path() / ("narravel_store_bench_" + std::to_string(::getpid()))) {
        platform::Folders::SetPersistentData(folder_);
    }
    ~StoreFolder() {
        platform::Folders::Reset();
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
};

void BM_FileStoreWrite1MB(benchmark::State& state) {
    StoreFolder folder;
    const auto payload = Payload();
    for (auto _ : state) {
        if (!FileStore::WriteBytes("bench/payload", payload)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_FileStoreWrite1MB)->Unit(benchmark::kMillisecond);

void BM_FileStoreRead1MB(benchmark::State& state) {
    StoreFolder folder;
    const auto payload = Payload();
    // Written once before the loop, so only reading is timed.
    FileStore::WriteBytes("bench/payload", payload);
    for (auto _ : state) {
        auto back = FileStore::ReadBytes("bench/payload");
        if (!back || back->size() != payload.size()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_FileStoreRead1MB)->Unit(benchmark::kMillisecond);

void BM_FileStorePackUnpack1MB(benchmark::State& state) {
    const auto payload = Payload();
    for (auto _ : state) {
        auto file = FileStore::Pack(payload);
        auto back = FileStore::Unpack(*file);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_FileStorePackUnpack1MB)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace narravel::player
