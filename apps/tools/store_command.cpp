#include "store_command.h"

#include <filesystem>
#include <ostream>

#include "drama/file_store.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using player::FileStore;

int Usage(std::ostream& err) {
    err << "usage:\n" << kStoreUsage;
    return 2;
}

int Read(ToolArgs args, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> file;
    std::string error;
    if (!ReadFileBytes(args[0], file, error)) return Fail(err, error);
    std::string reason;
    const std::optional<std::vector<uint8_t>> payload = FileStore::Unpack(file, &reason);
    if (!payload) {
        std::string text = args[0] + ": not a good file-store file (" + reason + ")";
        std::error_code ec;
        const std::string backup = args[0] + std::string(FileStore::BackupSuffix);
        if (std::filesystem::exists(backup, ec)) text += "; its backup is " + backup;
        return Fail(err, text);
    }
    if (args.size() == 2) {
        if (!WriteFileBytes(args[1], *payload, error)) return Fail(err, error);
        return 0;
    }
    out.write(reinterpret_cast<const char*>(payload->data()), static_cast<std::streamsize>(payload->size()));
    return out ? 0 : Fail(err, "unable to write the output");
}

int Pack(ToolArgs args, std::ostream& err) {
    std::vector<uint8_t> payload;
    std::string error;
    if (!ReadFileBytes(args[0], payload, error, FileStore::MaxPayloadLength)) return Fail(err, error);
    const std::optional<std::vector<uint8_t>> file = FileStore::Pack(payload);
    if (!file) return Fail(err, args[0] + ": cannot be packed");
    if (!WriteFileBytes(args[1], *file, error)) return Fail(err, error);
    return 0;
}

} // namespace

int RunStoreCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    if (args.size() >= 2 && args.size() <= 3 && args[0] == "read") return Read(args.subspan(1), out, err);
    if (args.size() == 3 && args[0] == "pack") return Pack(args.subspan(1), err);
    return Usage(err);
}

} // namespace narravel::tools
