/*
 * Compares progress records by their ids and declares the record types of the save file.
 */
#include "drama/save_data.h"

#include "platform/text/unicode.h"

namespace narravel::player::orlenna {

namespace {

bool EqualsIgnoreCase(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Handles missing ids before the dereferences below: none against none is true, none against
    // "a" is false.
    if (!a || !b) return !a && !b;
    // Identical ids skip the upper-case conversions; "ep1" and "EP1" match through the second
    // test.
    return *a == *b || platform::ToUpperInvariant(*a) == platform::ToUpperInvariant(*b);
}

} // namespace

bool SaveData::Compare(const SaveData* other) const {
    return other != nullptr && EqualsIgnoreCase(commandId, other->commandId) &&
           EqualsIgnoreCase(chapterId, other->chapterId) && EqualsIgnoreCase(episodeId, other->episodeId) &&
           EqualsIgnoreCase(nickName, other->nickName);
}

void RegisterSaveDataRecords(drama::RecordRegistry& reg) {
    NARRAVEL_RECORD(reg, SaveData, "Narravel.Player.Orlenna.SaveData", nickName, episodeId, chapterId, commandId,
                    variables, variablesInit);
    NARRAVEL_RECORD(reg, data::LocalSaveData, "Data.LocalSaveData", userId, data);
}

} // namespace narravel::player::orlenna
