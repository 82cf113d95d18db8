#include "records_command.h"

#include <ostream>

#include "app/built_node_kinds.h"
#include "drama/file_store.h"
#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "scene/scene_2d_data.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using drama::RecordJson;

// Names, in a dump, a record file that was stored inside a file-store envelope.
constexpr const char* kFileStoreKey = "$fileStore";

int Usage(std::ostream& err) {
    err << "usage:\n" << kRecordsUsage;
    return 2;
}

// "$fileStore": true after the envelope keys, so that pack wraps the record file again.
RecordJson::Json WithFileStoreKey(RecordJson::Json json) {
    RecordJson::Json out = RecordJson::Json::object();
    for (auto& [name, value] : json.items()) {
        out[name] = std::move(value);
        if (name == "$compression" || name == "$version") out[kFileStoreKey] = true;
    }
    return out;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error)) return Fail(err, error);
    bool inFileStore = false;
    if (!drama::HasRecordMagic(bytes)) {
        // The app's own files are record files inside a file-store envelope.
        if (std::optional<std::vector<uint8_t>> payload = player::FileStore::Unpack(bytes);
            payload && drama::HasRecordMagic(*payload)) {
            bytes = std::move(*payload);
            inFileStore = true;
        }
    }
    std::optional<RecordJson::Json> json = RecordJson::Dump(bytes, &error);
    if (!json) return Fail(err, path + ": " + error);
    if (inFileStore) json = WithFileStoreKey(std::move(*json));
    // Stored strings are not always valid UTF-8; show them rather than fail.
    out << json->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
}

int Pack(ToolArgs args, std::ostream& err) {
    drama::WriteOptions options;
    bool compressionGiven = false;
    if (args.size() == 4 && args[0] == "--compression") {
        compressionGiven = true;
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
        // A dump names its file's compression; an explicit --compression wins.
        if (const auto stored = RecordJson::StoredCompression(json); stored && !compressionGiven)
            options.compression = *stored;
        bool inFileStore = false;
        if (json.is_object() && json.contains(kFileStoreKey)) {
            inFileStore = json[kFileStoreKey] == true;
            json.erase(kFileStoreKey);
        }
        file = RecordJson::Pack(json, options);
        if (inFileStore) {
            std::optional<std::vector<uint8_t>> wrapped = player::FileStore::Pack(file);
            if (!wrapped) return Fail(err, args[0] + ": too large for a file-store file");
            file = std::move(*wrapped);
        }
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
    app::RegisterBuiltNodeRecords();
    if (args.empty()) return Usage(err);
    if (args[0] == "dump" && args.size() == 2) return Dump(args[1], out, err);
    if (args[0] == "pack") return Pack(args.subspan(1), err);
    return Usage(err);
}

} // namespace narravel::tools
