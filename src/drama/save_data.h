#pragma once
// The reader's progress record and the envelope the save file stores it in ("save.data", see
// save_data_store.h). Every field starts as null: a new SaveData knows nothing yet.
#include <memory>
#include <optional>
#include <string>

#include <tsl/ordered_map.h>

#include "drama/record_registry.h"
#include "platform/data/record.h"

namespace narravel::player::orlenna {

struct SaveData : platform::Record {
    using VariableMap = tsl::ordered_map<std::string, std::string>;

    std::optional<std::string> nickName;
    std::optional<std::string> episodeId;
    std::optional<std::string> chapterId;
    std::optional<std::string> commandId; // last command or state reached; none for the start
    std::optional<VariableMap> variables; // the story variables at the last save
    // The story variables as they were when the current chapter began (the server layer fills it and
    // restores from it when a chapter is restarted).
    std::optional<VariableMap> variablesInit;

    // Same place in the story: the four ids equal ignoring case (none equals only none). The variables
    // are not compared.
    bool Compare(const SaveData* other) const;
};

} // namespace narravel::player::orlenna

namespace narravel::data {

// Root record of the save file.
struct LocalSaveData : platform::Record {
    std::optional<std::string> userId;
    std::shared_ptr<player::orlenna::SaveData> data;
};

} // namespace narravel::data

namespace narravel::player::orlenna {

// Declares "Narravel.Player.Orlenna.SaveData" and "Data.LocalSaveData".
void RegisterSaveDataRecords(drama::RecordRegistry& registry);

} // namespace narravel::player::orlenna
