/*
 * Maps the first command-line word to a subcommand through one constant table and passes the
 * remaining words on. The same table supplies the usage text, so help and dispatch cannot disagree
 * about which commands exist. Fail gives subcommands a common form of error line and result.
 */
#include <ostream>

#include "api_command.h"
#include "audio_command.h"
#include "decode_command.h"
#include "particles_command.h"
#include "platform/core/log.h"
#include "play_command.h"
#include "records_command.h"
#include "skeleton_command.h"
#include "store_command.h"
#include "tool_command.h"
#include "ui_gallery_command.h"
#include "video_command.h"

namespace narravel::tools {

namespace {

// New subcommands join this table; the dispatcher needs no other change.
constexpr ToolCommand kCommands[] = {
    {"records", kRecordsUsage, &RunRecordsCommand},
    {"store", kStoreUsage, &RunStoreCommand},
    {"decode", kDecodeUsage, &RunDecodeCommand},
    {"play", kPlayUsage, &RunPlayCommand},
    {"ui-gallery", kUiGalleryUsage, &RunUiGalleryCommand},
    {"api", kApiUsage, &RunApiCommand},
    {"audio", kAudioUsage, &RunAudioCommand},
    {"particles", kParticlesUsage, &RunParticlesCommand},
    {"skeleton", kSkeletonUsage, &RunSkeletonCommand},
    {"video", kVideoUsage, &RunVideoCommand},
};

// The loop adds no line breaks, so each usage text must end with its own.
void PrintUsage(std::ostream& out) {
    out << "usage: narravel-tool <command> [arguments]\n";
    for (const ToolCommand& command : kCommands)
        out << command.usage;
}

} // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const ToolCommand> ToolCommands() { return kCommands; }

int Fail(std::ostream& err, std::string_view reason) {
    // Reasons name paths, chapter ids and stored text.
    err << "narravel-tool: " << platform::Log::Escaped(reason) << '\n';
    return 1;
}

int RunTool(ToolArgs args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        PrintUsage(err);
        return 2;
    }
    // Help that was asked for goes to the output with result 0; a call with no arguments prints
    // the same text to the error stream and returns 2.
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(out);
        return 0;
    }
    for (const ToolCommand& command : kCommands) {
        // The name must match in full. The span drops the command word without copying, so "store
        // read F" reaches RunStoreCommand as "read", "F".
        if (args[0] == command.name) return command.run(args.subspan(1), out, err);
    }
    return Fail(err, "unknown command '" + args[0] + "' (try 'narravel-tool help')");
}

} // namespace narravel::tools
