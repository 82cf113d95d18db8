#pragma once
// RecordJson: registered records and record files as readable JSON, and back.
//
// A record is a JSON object whose "$type" is its stored full name, followed by its members:
//   {"$type": "Narravel.Player.Commands.UI.Text", "id": "...", "startTime": 1.5, "text": "Hello"}
// bool members are true/false, enumeration members their value's name (a number when it has none), floats
// the shortest text that reads back as the same float (non-finite ones as "NaN", "Infinity", "-Infinity"),
// dictionaries with text keys objects (others {"$dictionary": [[key, value], ...]}), null a stored null.
//
// Reading JSON (FromJson, Pack): members left out keep their defaults, so a chapter can be written with only
// the fields that matter; an unknown "$type" or member, or a value of the wrong kind, is an error (throws
// RecordJsonError whose text names the place, e.g. "$.states[0].commands[2].startTime: expected a number").
// A "$type" may be left out where the declared type is a concrete record.
//
// Record files (Dump): the file is read without types, so nothing is lost, and the registry only decides how
// values are shown (bool, enumeration names); types it does not know are shown as stored. Pack writes a
// record file from such JSON: a root object with "$type" is a record, another object a dictionary from
// text, an array a list; inside those two, values are null, numbers, texts or records.
// Dump then Pack gives the same bytes for files this system writes.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "drama/record_format.h"
#include "drama/record_registry.h"
#include "drama/record_tree.h"
#include "platform/data/record.h"

namespace narravel::drama {

class RecordJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordJson {
public:
    using Json = nlohmann::ordered_json;

    // A record file as JSON; nullopt (with the reader's message in *error) when it cannot be read.
    static std::optional<Json> Dump(std::span<const uint8_t> file, std::string* error = nullptr);
    // An untyped value tree as JSON.
    static Json FromTree(const RecordTree& tree);

    // A record file from JSON (see above). Throws RecordJsonError for JSON that names no storable value, and
    // for a value the writer refuses (more than 127 record types, a failed compression).
    static std::vector<uint8_t> Pack(const Json& json, const WriteOptions& options = {});

    // One record as JSON (its members as the file would store them).
    static Json ToJson(const platform::Record& record);

    // A new record from JSON; throws RecordJsonError.
    static platform::RecordPtr FromJson(const Json& json);
    template <class T> static std::shared_ptr<T> FromJson(const Json& json) {
        std::shared_ptr<T> record;
        FillValue(json, ValueInfoOf<std::shared_ptr<T>>(), &record);
        return record;
    }

    // Fills a value of the type info describes from JSON; throws RecordJsonError.
    static void FillValue(const Json& json, const ValueInfo& info, void* dest);
};

} // namespace narravel::drama
