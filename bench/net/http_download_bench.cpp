// A 64 MB download from the local HTTPS test server through the platform's HTTP client, against the
// `curl` command fetching the same file (to /dev/null) in the same run. Counters: each side's MB/s and
// client/curl (goal: at least 0.9). Arg 0 keeps the body in the response (64 MB of fresh memory per
// download), arg 1 streams it through `onBodyData` as curl streams to /dev/null.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/net/http_client.h"
#include "support/https_test_server.h"

namespace {

using namespace narravel;
constexpr std::size_t kBytes = 64u << 20;

test::HttpsTestServer& Server() {
    static test::HttpsTestServer* server = [] {
        auto* s = new test::HttpsTestServer();
        std::string body(kBytes, '\0');
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>((i * 2654435761u) >> 13);
        s->Serve("/big.bin", std::move(body));
        return s;
    }();
    return *server;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_Download64MbClientVsCurl(benchmark::State& state) {
    const bool stream = state.range(0) == 1;
    auto& server = Server();
    platform::HttpClient client;
    client.SetCaFile(test::HttpsTestServer::CaFile());
    const std::string url = server.Url("/big.bin");
    const std::string command =
        "curl -s -f -o /dev/null --cacert '" + test::HttpsTestServer::CaFile() + "' '" + url + "'";
    double clientSeconds = 0, curlSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::optional<platform::HttpResponse> res;
        platform::HttpRequest request;
        request.url = url;
        std::size_t streamed = 0;
        if (stream) {
            request.onBodyData = [&](std::span<const std::uint8_t> piece) {
                streamed += piece.size();
                return true;
            };
        }
        client.Send(request, [&](platform::HttpResponse r) { res = std::move(r); });
        while (!res)
            client.Wait(50);
        clientSeconds += Seconds(start);
        if (!res->ok() || (stream ? streamed : res->body.size()) != kBytes)
            state.SkipWithError("client download failed");

        start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
        curlSeconds += Seconds(start);
    }
    const double mb = static_cast<double>(kBytes) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["client_MBps"] = mb / clientSeconds;
    state.counters["curl_MBps"] = mb / curlSeconds;
    state.counters["client_vs_curl"] = curlSeconds / clientSeconds;
    state.SetLabel(stream ? "streamed" : "in memory");
}
BENCHMARK(BM_Download64MbClientVsCurl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
