/*
 * Decodes chapter files and makes them playable, whether the bytes are at hand or fetched by path.
 * Both ways end in the same cleaning and preparation step, while the type factory decides what
 * stands in for stored names the reader cannot resolve. The read options set up here also serve
 * the header's templates.
 */
#include "drama/drama_loader.h"

#include <string_view>

#include "drama/chapter_preparation.h"
#include "drama/commands/root_commands.h"
#include "drama/drama_data.h"
#include "drama/registered_types.h"
#include "platform/core/log.h"

namespace narravel::player {

std::shared_ptr<Chapter> DramaLoader::LoadChapter(std::span<const uint8_t> data) {
    return Prepared(Decode<Chapter>(data, &ChapterTypeFactory));
}

void DramaLoader::LoadChapter(const std::string& path, Callback<Chapter> onLoaded) {
    ReadBin<Chapter>(
        path,
        [onLoaded = std::move(onLoaded)](std::shared_ptr<Chapter> chapter) {
            // Preparation happens only when there is a callback, and a null chapter still reaches
            // it so that the caller learns of the failure.
            if (onLoaded) onLoaded(Prepared(std::move(chapter)));
        },
        &ChapterTypeFactory);
}

bool DramaLoader::IsRecordFile(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return false;
    drama::ReadOptions quiet;
    quiet.messageHandler = [](const std::string&) {};
    // No target type is asked for, so a readable file with an unexpected root is not mistaken for
    // a bad stored copy and fetched again.
    return drama::RecordSerializer::Deserialize(bytes, quiet).has_value();
}

std::shared_ptr<Chapter> DramaLoader::Prepared(std::shared_ptr<Chapter> chapter) {
    if (!chapter) return chapter;
    // A record of a type nobody knows reads as null; it is left out, so that no one meets a null command.
    std::erase(chapter->states, nullptr);
    // Null states must already be gone here, since each state is dereferenced; preparation then
    // runs on the cleaned lists.
    for (const auto& state : chapter->states)
        std::erase(state->commands, nullptr);
    PrepareChapter(*chapter);
    return chapter;
}

platform::RecordPtr DramaLoader::ChapterTypeFactory(const std::string& fullName) {
    if (fullName == "Narravel.Player.Orlenna.Drama") return std::make_shared<DramaData>();
    if (fullName == "Narravel.Player.Orlenna.Drama+Episode") return std::make_shared<DramaData::Episode>();
    if (fullName == "Narravel.Player.Orlenna.Drama+Chapter") return std::make_shared<DramaData::Chapter>();
    // CommandNotFound: a command class of a newer build still holds its place (and its id) in the chapter.
    if (std::string_view(fullName).starts_with("Narravel.Player.Commands.")) {
        return std::make_shared<commands::UnknownCommand>();
    }
    return nullptr;
}

drama::ReadOptions DramaLoader::PrepareRead(const TypeFactory& typeFactory) {
    // Runs on every decode, before the reader needs the types.
    drama::RegisterDramaRecords();
    drama::ReadOptions options;
    options.typeFactory = typeFactory;
    options.messageHandler = [](const std::string&) {};
    return options;
}

void DramaLoader::ReportDecodeFailure(const char* what) {
    platform::Log::Error(std::string("Unable to decode record data: ") + what);
}

} // namespace narravel::player
