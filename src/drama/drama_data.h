#pragma once
// Drama records: a drama is a list of episodes, each a list of chapter entries. A chapter entry says where
// the chapter's files are: `path` is its command file (root record `Chapter`, read by DramaLoader) and
// `modules`["Scene2D"] its scene file. Stored as "Narravel.Player.Drama.DramaData" (+Episode, +Chapter);
// DramaLoader also accepts the older "Narravel.Player.Orlenna.Drama" names. Each record starts with a fresh
// GUID id that a stored id replaces. Call RegisterDramaDataRecords once before reading or writing them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "drama/record_registry.h"
#include "platform/data/record.h"

namespace narravel::player {

struct DramaData : platform::Record {
    enum class Orientation : int32_t { Portrait = 0, Landscape = 1 };

    // A chapter's entry in the drama (not the command record `narravel::player::Chapter`).
    struct Chapter : platform::Record {
        std::string id = NewId();
        std::string path; // resource path of the chapter's command file
        // Per engine module (by class name) the path of its data file; "Scene2D" is the scene file.
        tsl::ordered_map<std::string, std::string> modules;
        std::vector<std::string> assets; // resource names the chapter uses
    };

    struct Episode : platform::Record {
        std::string id = NewId();
        std::string name;      // display name
        std::string thumbnail; // asset path of the episode picture
        std::vector<std::shared_ptr<Chapter>> chapters;
    };

    std::string id = NewId();
    std::string package;           // the drama's resource package
    std::string lang;              // language code of the texts
    std::string defaultPlayerName; // may be empty; the server client then fills it
    Orientation orientation = Orientation::Portrait;
    std::vector<std::shared_ptr<Episode>> episodes;

    static std::string NewId();
};

void RegisterDramaDataRecords(drama::RecordRegistry& registry);

} // namespace narravel::player
