// Feeds arbitrary bytes to the record reader as a chapter file (the loader's type factory, every command
// type), as the other stored roots, and untyped with its JSON view: each read must give a value or null,
// never read out of bounds, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drama/data/data_records.h"
#include "drama/drama_loader.h"
#include "drama/local_user_settings.h"
#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "fuzz_support.h"
#include "platform/core/log.h"

namespace {

using namespace narravel;

// Smaller limits than the defaults keep each run fast (a damaged count then stops at a few hundred
// kilobytes, not megabytes, six times per input); the checks are the same.
drama::ReadOptions Limited(drama::ReadOptions options) {
    options.maxBodyLength = size_t{256} << 10;
    options.maxValueBytes = size_t{1} << 20;
    options.messageHandler = [](const std::string&) {};
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SilenceLog();
    drama::RegisterDramaRecords(); // cheap after the first call
    // A span that always has data, so that an empty input is read (and refused) rather than skipped.
    static const uint8_t empty = 0;
    const std::span<const uint8_t> bytes(size ? data : &empty, size);

    drama::ReadOptions chapterOptions;
    chapterOptions.typeFactory = &player::DramaLoader::ChapterTypeFactory;
    (void)drama::RecordSerializer::Deserialize<player::Chapter>(bytes, Limited(chapterOptions));
    (void)drama::RecordSerializer::Deserialize<data::DramaData>(bytes, Limited({}));
    (void)drama::RecordSerializer::Deserialize<tsl::ordered_map<std::string, std::string>>(bytes, Limited({}));
    (void)drama::RecordSerializer::Deserialize<std::vector<std::shared_ptr<data::AnalyticsData>>>(bytes, Limited({}));

    drama::ReadOptions settingsOptions;
    settingsOptions.typeFactory = [](const std::string&) -> platform::RecordPtr {
        return std::make_shared<player::orlenna::LocalUserSettings>();
    };
    (void)drama::RecordSerializer::Deserialize<player::orlenna::LocalUserSettings>(bytes, Limited(settingsOptions));

    if (auto tree = drama::RecordSerializer::Deserialize(bytes, Limited({}))) {
        const auto json = drama::RecordJson::FromTree(*tree);
        (void)json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
