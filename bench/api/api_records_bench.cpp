// Encode and decode of a login reply (200 shop items, 100 languages, a full user state) by the record
// tables, against msgpack-cxx's generic object tree (unpack, pack) of the same bytes. After the run the
// ratios generic / typed are printed: above 1 means the typed tables are faster. Decoding is also compared
// with the tree plus the conversion into the same records, which is what the generic path needs to give
// the client its records. Run with --benchmark_repetitions=5 on a busy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include <msgpack.hpp>

#include "api/records/login_records.h"

namespace narravel::api {
namespace {

// Times encoding and decoding of one login reply by typed record tables against a msgpack object
// tree. The reply and its encoded bytes are built once, on first use, and shared by the
// benchmarks, so both paths work on the same data. A console reporter notes the CPU time of each
// benchmark under its function name. After the run, main divides the generic times by the typed
// ones, so it must read the reporter only once the benchmarks have finished.
LoginResponse MakeReply() {
    LoginResponse reply;
    auto& shop = reply.shopItems.emplace();
    // The values follow the declared field order of ShopItem, the order in which Convert reads
    // them back. For i = 3 the item has id 4, group Tickets, "Pack of 30 rubies", price "$3.99",
    // then 30, 3 and false.
    for (int i = 0; i < 200; ++i) {
        shop.push_back(ShopItem{
            i + 1, i % 2 ? AssetGroup::Tickets : AssetGroup::Rubies, "Pack of " + std::to_string(i * 10) + " rubies",
            "A bundle for the next chapters, with a bonus on top", "com.example.story.rubies_" + std::to_string(i),
            "$" + std::to_string(i) + ".99", i * 10, i % 7, i % 5 == 0});
    }
    auto& languages = reply.languages.emplace();
    // For i = 3 this gives id 4, "Language 3", "1003" and "l3".
    for (int i = 0; i < 100; ++i)
        languages.push_back(
            LanguageEntry{i + 1, "Language " + std::to_string(i), std::to_string(1000 + i), "l" + std::to_string(i)});
    UserState state;
    state.point = 1234;
    state.ticket = 7;
    state.ruby = 250;
    state.lang = 3;
    // Both time stamps fit a signed 32-bit integer, whose limit is 2147483647. ConvertState reads
    // them as int32_t, and msgpack throws a type error for a number outside that range.
    state.freeTicketTimeStamp = 1767000000;
    state.videoBonusTimeStamp = 1767003600;
    state.email = "reader@example.com";
    state.identifier = "5f0c2d9e8a7b4c3d";
    reply.userState = state;
    reply.loginBonus = LoginBonus{TicketRubyBalance{1, 5}, false};
    reply.constants = StringMap{{"constants_version", "12"}, {"app_open_timeout", "30"}};
    reply.payloadList.emplace().push_back("a1b2c3");
    return reply;
}

// The function-local static is built on the first call and lives until the program ends, so the
// reference and the pointer taken from it in TypedEncode stay valid.
const LoginResponse& Reply() {
    static const LoginResponse reply = MakeReply();
    return reply;
}
const std::vector<uint8_t>& Bytes() {
    static const std::vector<uint8_t> bytes = Encode(Reply());
    return bytes;
}

void TypedEncode(benchmark::State& state) {
    std::vector<uint8_t> out;
    out.reserve(Bytes().size());
    for (auto _ : state) {
        // Clearing a vector keeps its capacity, so with the reserve above the passes measure the
        // writing and not the growth of the buffer.
        out.clear();
        MsgPackWriter writer(out);
        RecordTypeOf<LoginResponse>().WriteBody(writer, &Reply());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(TypedEncode);

void GenericPack(benchmark::State& state) {
    // The tree is made before the loop, so only packing is timed. The handle owns the memory of
    // the nodes and has to outlive the loop that reads them.
    const msgpack::object_handle tree = msgpack::unpack(reinterpret_cast<const char*>(Bytes().data()), Bytes().size());
    msgpack::sbuffer out(Bytes().size());
    for (auto _ : state) {
        out.clear();
        msgpack::pack(out, tree.get());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(GenericPack);

void TypedDecode(benchmark::State& state) {
    for (auto _ : state) {
        // The result is local to the pass, so the time covers building the records and also
        // freeing them. The generic benchmarks count the release of their tree in the same way.
        std::optional<LoginResponse> reply = Decode<LoginResponse>(Bytes());
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(TypedDecode);

void GenericUnpack(benchmark::State& state) {
    for (auto _ : state) {
        msgpack::object_handle tree = msgpack::unpack(reinterpret_cast<const char*>(Bytes().data()), Bytes().size());
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(GenericUnpack);

// What the generic path costs to reach the same records: the tree, then every field taken from it by key
// or position (as a hand-written converter would).
std::optional<std::string> Text(const msgpack::object& o) {
    // Nil maps to an empty optional, which keeps a missing text apart from an empty string. Any
    // other value is copied out of the tree.
    if (o.type == msgpack::type::NIL) return std::nullopt;
    return o.as<std::string>();
}
// Walks the map once and picks the field by key, so the order of entries does not matter. Unknown
// keys are passed over, and a field whose key is absent keeps its default. The object must already
// be known to be a map, which Convert checks before the call, because the union member is read
// directly.
UserState ConvertState(const msgpack::object& o) {
    UserState s;
    for (const auto& kv : o.via.map) {
        // The view points into the tree's storage and copies nothing, so it is valid only while
        // the tree lives.
        const std::string_view key(kv.key.via.str.ptr, kv.key.via.str.size);
        if (key == "point")
            s.point = kv.val.as<int32_t>();
        else if (key == "ticket")
            s.ticket = kv.val.as<int32_t>();
        else if (key == "ruby")
            s.ruby = kv.val.as<int32_t>();
        else if (key == "lang")
            s.lang = kv.val.as<int32_t>();
        else if (key == "free_ticket_time_stamp")
            s.freeTicketTimeStamp = kv.val.as<int32_t>();
        else if (key == "video_bonus_time_stamp")
            s.videoBonusTimeStamp = kv.val.as<int32_t>();
        else if (key == "email")
            s.email = Text(kv.val);
        else if (key == "identifier")
            s.identifier = Text(kv.val);
    }
    return s;
}
// Fills a reply from the tree by matching the top-level keys. The type test beside each key leaves
// the optional field empty when the value is nil. Texts are copied, so the reply does not depend
// on the tree afterwards.
LoginResponse Convert(const msgpack::object& root) {
    LoginResponse reply;
    for (const auto& kv : root.via.map) {
        const std::string_view key(kv.key.via.str.ptr, kv.key.via.str.size);
        if (key == "060001" && kv.val.type == msgpack::type::ARRAY) {
            auto& items = reply.shopItems.emplace();
            items.reserve(kv.val.via.array.size);
            for (const auto& e : kv.val.via.array) {
                // Items are arrays read by position, so each needs at least nine elements, in the
                // order of the ShopItem fields.
                const msgpack::object* p = e.via.array.ptr;
                items.push_back(ShopItem{p[0].as<int32_t>(), static_cast<AssetGroup>(p[1].as<int32_t>()), Text(p[2]),
                                         Text(p[3]), Text(p[4]), Text(p[5]), p[6].as<int32_t>(), p[7].as<int32_t>(),
                                         p[8].as<bool>()});
            }
        } else if (key == "070001" && kv.val.type == msgpack::type::ARRAY) {
            auto& languages = reply.languages.emplace();
            languages.reserve(kv.val.via.array.size);
            for (const auto& e : kv.val.via.array) {
                // A fresh entry for each element keeps values of the previous language from
                // carrying over when a name is absent.
                LanguageEntry entry;
                for (const auto& f : e.via.map) {
                    const std::string_view name(f.key.via.str.ptr, f.key.via.str.size);
                    if (name == "id")
                        entry.id = f.val.as<int32_t>();
                    else if (name == "title")
                        entry.title = Text(f.val);
                    else if (name == "version")
                        entry.version = Text(f.val);
                    else if (name == "iso")
                        entry.iso = Text(f.val);
                }
                languages.push_back(std::move(entry));
            }
        } else if (key == "050001" && kv.val.type == msgpack::type::MAP) {
            reply.userState = ConvertState(kv.val);
        }
    }
    return reply;
}

void GenericUnpackAndConvert(benchmark::State& state) {
    for (auto _ : state) {
        msgpack::object_handle tree = msgpack::unpack(reinterpret_cast<const char*>(Bytes().data()), Bytes().size());
        LoginResponse reply = Convert(tree.get());
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(GenericUnpackAndConvert);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark; the machine may be busy.
        for (const Run& run : runs) {
            // The bare function name has no argument or repetition suffix, so it matches the names
            // main passes to ratio.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && !medians.count(name))
                times[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // The median replaces whatever the single repetitions left. With CPU times 10, 12,
                // 11, 30 and 11 the entry stands at 30 until the median, 11, arrives. The name
                // then goes into medians, so later single runs cannot overwrite it.
                times[name] = run.GetAdjustedCPUTime();
                medians.insert(name);
            }
        }
        // The base class prints the table, so without this call the console would show no results.
        ConsoleReporter::ReportRuns(runs);
    }
    // Times are in the time unit of each benchmark. The ratios hold because the benchmarks here
    // share the default unit.
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

} // namespace
} // namespace narravel::api

int main(int argc, char** argv) {
    // Initialize takes the flags it knows out of argv, so whatever remains is reported as
    // unrecognized and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    narravel::api::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    std::printf("login reply: %zu bytes\n", narravel::api::Bytes().size());
    const auto ratio = [&](const char* generic, const char* typed) {
        // A benchmark left out by a filter has no entry, and its ratio is then not printed. The
        // last test keeps a zero time from becoming the divisor.
        if (t.count(generic) && t.count(typed) && t.at(typed) > 0)
            std::printf("%s / %s = %.2fx\n", generic, typed, t.at(generic) / t.at(typed));
    };
    ratio("GenericPack", "TypedEncode");
    ratio("GenericUnpack", "TypedDecode");
    ratio("GenericUnpackAndConvert", "TypedDecode");
    benchmark::Shutdown();
    return 0;
}
