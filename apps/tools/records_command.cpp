#include "records_command.h"

#include <ostream>

#include "drama/file_store.h"
#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "nodes/image/image_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"
#include "scene/scene_2d_data.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using drama::RecordJson;

int Usage(std::ostream& err) {
    err << "usage:\n" << kRecordsUsage;
    return 2;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error)) return Fail(err, error);
    if (!drama::HasRecordMagic(bytes)) {
        // The app's own files are record files inside a file-store envelope.
        if (std::optional<std::vector<uint8_t>> payload = player::FileStore::Unpack(bytes);
            payload && drama::HasRecordMagic(*payload)) {
            bytes = std::move(*payload);
        }
    }
    const std::optional<RecordJson::Json> json = RecordJson::Dump(bytes, &error);
    if (!json) return Fail(err, path + ": " + error);
    // Stored strings are not always valid UTF-8; show them rather than fail.
    out << json->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
}

int Pack(ToolArgs args, std::ostream& err) {
    drama::WriteOptions options;
    if (args.size() == 4 && args[0] == "--compression") {
        if (args[1] == "none")
            options.compression = drama::Compression::None;
        else if (args[1] == "zlib")
            options.compression = drama::Compression::Zlib;
        else if (args[1] == "deflate")
            options.compression = drama::Compression::Deflate;
        else
            return Fail(err, "unknown compression '" + args[1] + "' (none, zlib or deflate)");
        args = args.subspan(2);
    }
    if (args.size() != 2) return Usage(err);
    std::vector<uint8_t> text;
    std::string error;
    if (!ReadFileBytes(args[0], text, error)) return Fail(err, error);
    RecordJson::Json json;
    try {
        json = RecordJson::Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        return Fail(err, args[0] + ": not JSON: " + e.what());
    }
    std::vector<uint8_t> file;
    try {
        file = RecordJson::Pack(json, options);
    } catch (const std::exception& e) {
        return Fail(err, args[0] + ": " + e.what());
    }
    if (!WriteFileBytes(args[1], file, error)) return Fail(err, error);
    return 0;
}

} // namespace

int RunRecordsCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    // Every stored record kind: drama and chapter files, scene files with their node descriptions.
    drama::RegisterDramaRecords();
    player::RegisterScene2DData();
    player::scene2dnodes::RegisterImageNodeRecords();
    player::scene2dnodes::RegisterSkeletalNodeRecords();
    if (args.empty()) return Usage(err);
    if (args[0] == "dump" && args.size() == 2) return Dump(args[1], out, err);
    if (args[0] == "pack") return Pack(args.subspan(1), err);
    return Usage(err);
}

} // namespace narravel::tools
