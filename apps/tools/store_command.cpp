/*
 * Unwraps files stored in the file store's envelope and wraps payloads into it. Reading tries the
 * named file, then its backup, and sends the payload to a file or the output stream; packing is a
 * single pass from one file to another. Bad arguments give 2, while a failed read, unpack or write
 * gives 1.
 */
#include "store_command.h"

#include <optional>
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

// The payload of a file-store file; nullopt with the reason in error.
std::optional<std::vector<uint8_t>> Unwrap(const std::string& path, std::string& error) {
    std::vector<uint8_t> file;
    if (!ReadFileBytes(path, file, error)) return std::nullopt;
    std::string reason;
    std::optional<std::vector<uint8_t>> payload = FileStore::Unpack(file, &reason);
    if (!payload) error = path + ": not a good file-store file (" + reason + ")";
    return payload;
}

// args holds the file and, if given, the output path; RunStoreCommand has checked the count.
int Read(ToolArgs args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<std::vector<uint8_t>> payload = Unwrap(args[0], error);
    if (!payload) {
        // As the app reads it: a missing or damaged main file gives way to its backup.
        const std::string backup = args[0] + std::string(FileStore::BackupSuffix);
        // Kept apart from the first error so that, when both files fail, the message gives both
        // reasons.
        std::string backupError;
        payload = Unwrap(backup, backupError);
        if (!payload) return Fail(err, error + "; its backup: " + backupError);
        // The note goes to the error stream because the output may be carrying the raw payload
        // bytes. A successful read from the backup still returns 0.
        err << "narravel-tool: " << error << "; read its backup " << backup << " instead\n";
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
    // The limit refuses an oversized payload before it is loaded into memory.
    if (!ReadFileBytes(args[0], payload, error, FileStore::MaxPayloadLength)) return Fail(err, error);
    const std::optional<std::vector<uint8_t>> file = FileStore::Pack(payload);
    if (!file) return Fail(err, args[0] + ": cannot be packed");
    if (!WriteFileBytes(args[1], *file, error)) return Fail(err, error);
    return 0;
}

} // namespace

int RunStoreCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    // The count is tested first, so args[0] is not touched when there are no arguments. It
    // includes the word "read" itself: 2 means FILE alone, 3 means FILE and OUT.
    if (args.size() >= 2 && args.size() <= 3 && args[0] == "read") return Read(args.subspan(1), out, err);
    if (args.size() == 3 && args[0] == "pack") return Pack(args.subspan(1), err);
    return Usage(err);
}

} // namespace narravel::tools
