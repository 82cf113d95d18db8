// Rijndael CBC with 32-byte block and key (the local cache cipher): MB/s of encryption and decryption.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/crypto/rijndael.h"

namespace {

using narravel::platform::RijndaelCbc;

void BM_Rijndael256Cbc(benchmark::State& state) {
    const bool decrypt = state.range(0) == 1;
    std::vector<std::uint8_t> data(1 << 20), key(32, 0x2b), iv(32, 0x32);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 31);
    for (auto _ : state) {
        auto out = decrypt ? RijndaelCbc::Decrypt(data, key, iv) : RijndaelCbc::Encrypt(data, key, iv);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    state.SetLabel(decrypt ? "decrypt" : "encrypt");
}
BENCHMARK(BM_Rijndael256Cbc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
