/*
 * Supplies the drama records with fresh GUID ids and registers them under their stored names.
 * Registration runs from the inside out: the enum and chapter entries come before the episodes and
 * the drama that hold them.
 */
#include "drama/drama_data.h"

#include "platform/crypto/guid.h"

namespace narravel::player {

std::string DramaData::NewId() { return platform::NewGuid(); }

void RegisterDramaDataRecords(drama::RecordRegistry& reg) {
    NARRAVEL_RECORD_ENUM(reg, DramaData::Orientation, "Orientation", Portrait, Landscape);
    NARRAVEL_RECORD(reg, DramaData::Chapter, "Narravel.Player.Drama.DramaData+Chapter", id, path, modules, assets);
    NARRAVEL_RECORD(reg, DramaData::Episode, "Narravel.Player.Drama.DramaData+Episode", id, name, thumbnail, chapters);
    NARRAVEL_RECORD(reg, DramaData, "Narravel.Player.Drama.DramaData", id, package, lang, defaultPlayerName,
                    orientation, episodes);
}

} // namespace narravel::player
