// Feeds arbitrary bytes to the API record reader as every record of the catalogue (what a server reply
// or a call read by a test server may be), to the call and reply identification and to the generic JSON
// view: each read must give a record, null or an ApiReadError, never read out of bounds, hang or
// allocate without bound. A record that was read must write again and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "api/records/endpoint_catalogue.h"
#include "api/records/generated_record_resolver.h"
#include "api/records/msgpack_json.h"
#include "fuzz_support.h"

namespace {

using namespace narravel::api;

void ReadAs(const RecordType& type, std::span<const uint8_t> bytes) {
    const auto record = type.New();
    try {
        MsgPackReader reader(bytes);
        if (reader.TryReadNil()) return;
        type.ReadBody(reader, record.get());
    } catch (const ApiReadError&) {
        return;
    }
    std::vector<uint8_t> written;
    {
        MsgPackWriter writer(written);
        type.WriteBody(writer, record.get());
    }
    const auto again = type.New();
    MsgPackReader reader(written);
    type.ReadBody(reader, again.get()); // what the writer wrote always reads
    std::vector<uint8_t> rewritten;
    {
        MsgPackWriter rewriter(rewritten);
        type.WriteBody(rewriter, again.get());
    }
    if (rewritten != written) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    static const uint8_t empty = 0;
    const std::span<const uint8_t> bytes(size ? data : &empty, size);

    // The first byte picks a record so every layout gets inputs of its own; the whole input is also read
    // as the two records a client meets most.
    const auto records = GeneratedRecordResolver::Records();
    if (size > 0) ReadAs(*records[data[0] % records.size()], bytes.subspan(1));
    ReadAs(RecordTypeOf<LoginResponse>(), bytes);
    ReadAs(RecordTypeOf<GameProgressResponse>(), bytes);
    try {
        (void)IdentifyCall(bytes);
        (void)CandidateResponses(bytes);
        (void)MsgPackToJson(bytes).dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const ApiReadError&) {
    }
    return 0;
}
