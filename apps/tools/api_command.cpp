/*
 * Turns MessagePack bodies into readable JSON and back. RunApiCommand picks the direction: Dump
 * settles on a record type, lets Read decode the bytes through it and prints the result, while
 * Pack finds an endpoint, fills a record from JSON and writes its body. Both lean on two extra
 * keys in the JSON: "$endpoint", which Dump adds and Pack drops, and "$type", which tells Pack
 * whether the call or the reply is meant. Nothing is kept between runs.
 */
#include "api_command.h"

#include <new>
#include <ostream>

#include "api/records/endpoint_catalogue.h"
#include "api/records/generated_record_resolver.h"
#include "api/records/msgpack_json.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using api::Json;
using api::RecordType;

// Returns 2 for a command line that does not fit, while file and decoding errors go through Fail.
int Usage(std::ostream& err) {
    err << "usage:\n" << kApiUsage;
    return 2;
}

void Print(const Json& json, std::ostream& out) {
    // Server strings are not always valid UTF-8; show them rather than fail.
    out << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

// A nil body has no record to fill and becomes JSON null; Pack turns null back into a single nil.
// A damaged body makes the reader throw, so callers need the ApiReadError handler.
Json Read(const RecordType& type, std::span<const uint8_t> bytes) {
    api::MsgPackReader reader(bytes);
    if (reader.TryReadNil()) return nullptr;
    const auto record = type.New();
    type.ReadBody(reader, record.get());
    return type.ToJson(record.get());
}

// The record of a body: a call by its first request's code, a reply by the keys it holds.
std::pair<const RecordType*, const api::EndpointInfo*> Identify(std::span<const uint8_t> bytes) {
    // The call is tried first because its code points at one endpoint; a reply is matched by keys
    // alone, can fit several endpoints, and then the first candidate is taken.
    if (const api::EndpointInfo* e = api::IdentifyCall(bytes)) return {&e->Call(), e};
    const std::vector<const api::EndpointInfo*> replies = api::CandidateResponses(bytes);
    if (!replies.empty()) return {&replies.front()->Response(), replies.front()};
    return {nullptr, nullptr};
}

int Dump(ToolArgs args, std::ostream& out, std::ostream& err) {
    const RecordType* named = nullptr;
    if (args.size() == 3 && args[0] == "--as") {
        named = api::GeneratedRecordResolver::FindRecord(args[1]);
        if (!named) return Fail(err, "unknown record '" + args[1] + "'");
        // Drops "--as" and the record name, so that in both forms args[0] is the file from here
        // on.
        args = args.subspan(2);
    }
    if (args.size() != 1) return Usage(err);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(args[0], bytes, error)) return Fail(err, error);
    try {
        if (named) {
            Print(Read(*named, bytes), out);
            return 0;
        }
        const auto [type, endpoint] = Identify(bytes);
        if (!type) {
            err << "narravel-tool: " << args[0] << ": no call or reply of the catalogue; shown without names\n";
            Print(api::MsgPackToJson(bytes), out);
            return 0;
        }
        Json json = Read(*type, bytes);
        // Only an object can carry the extra key; a nil body is null here and is printed as it is.
        if (json.is_object()) {
            Json withEndpoint = Json::object();
            withEndpoint["$endpoint"] = endpoint->name;
            withEndpoint.update(json);
            json = std::move(withEndpoint);
        }
        Print(json, out);
        return 0;
    } catch (const api::ApiReadError& e) {
        return Fail(err, args[0] + ": " + e.what());
    } catch (const std::bad_alloc&) {
        return Fail(err, args[0] + ": out of memory while decoding");
    }
}

// The code may be an endpoint's name or the first of its call codes. With a type name given, an
// endpoint that matches by code is still passed over unless its call or reply is that record.
const api::EndpointInfo* FindByCodeOrName(std::string_view code, std::string_view typeName) {
    const api::EndpointInfo* first = nullptr;
    for (const api::EndpointInfo& e : api::Endpoints()) {
        if (e.name != code && e.callCodes.front() != code) continue;
        if (typeName.empty() || e.Call().Name() == typeName || e.Response().Name() == typeName) return &e;
        if (!first && typeName.empty()) first = &e;
    }
    return first;
}

int Pack(ToolArgs args, std::ostream& err) {
    if (args.size() != 3) return Usage(err);
    std::vector<uint8_t> text;
    std::string error;
    if (!ReadFileBytes(args[1], text, error)) return Fail(err, error);
    Json json;
    try {
        json = Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        return Fail(err, args[1] + ": not JSON: " + e.what());
    }
    std::string typeName;
    if (json.is_object()) {
        // Dump's addition names the endpoint and is no field of the record, so it goes before
        // FromJson sees the object.
        json.erase("$endpoint");
        if (json.contains("$type") && json["$type"].is_string()) typeName = json["$type"].get<std::string>();
    }
    const api::EndpointInfo* endpoint = FindByCodeOrName(args[0], typeName);
    if (!endpoint) {
        return Fail(err, "no endpoint with code '" + args[0] + "'" +
                             (typeName.empty() ? std::string() : " whose call or reply is " + typeName));
    }
    // Without "$type" the name is empty and the call is chosen.
    const RecordType& type = typeName == endpoint->Response().Name() ? endpoint->Response() : endpoint->Call();
    std::vector<uint8_t> bytes;
    try {
        api::MsgPackWriter writer(bytes);
        if (json.is_null()) {
            writer.Nil();
        } else {
            const auto record = type.New();
            type.FromJson(json, record.get());
            type.WriteBody(writer, record.get());
        }
    } catch (const api::ApiJsonError& e) {
        return Fail(err, args[1] + ": " + e.what());
    }
    // Reached only once the whole body is encoded, so JSON that does not fit the record leaves the
    // output file untouched.
    if (!WriteFileBytes(args[2], bytes, error)) return Fail(err, error);
    return 0;
}

} // namespace

int RunApiCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err);
    if (args[0] == "dump") return Dump(args.subspan(1), out, err);
    if (args[0] == "pack") return Pack(args.subspan(1), err);
    return Usage(err);
}

} // namespace narravel::tools
