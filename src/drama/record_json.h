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
// values are shown; types it does not know are shown as stored. The dump also names the file's envelope:
// "$compression" ("none", "zlib" or "deflate"; "$version": 1 for a version-1 file instead) after the root
// record's "$type", or, for a root list or dictionary, {"$compression": ..., "$value": root}.
//
// Null: a stored null is JSON null wherever it is, and "" is an empty text, so the two stay apart (a
// string member, a list element, a record). Each value is shown so that it packs back as the kind it was
// stored as: bool members' 0 and 1 as false and true (other numbers as numbers), enumeration numbers by
// name, floats always with a fraction or exponent (2.0) and integers without; where the member's type
// would read the plain form as another kind, the value is marked: {"$text": "Bold"} (a text in an
// enumeration member), {"$float": "NaN"} (a non-finite float outside a float member).
//
// Pack of such a dump (a root with "$compression" or "$version") writes that tree exactly: its own members
// in their stored order, ints, floats, texts and nulls as they are, types numbered and strings pooled as
// the writer does. Dump then Pack with the same compression gives the same bytes for every file this
// reader takes that was written as the writer writes (same compressor; the header's length and CRC-32
// computed). Pack of other JSON (hand-written sources) fills records through their types as above, so a
// null text there becomes "" unless the member is an optional text.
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

    // A record file as JSON with its envelope keys; nullopt (with the reader's message in *error) when it
    // cannot be read.
    static std::optional<Json> Dump(std::span<const uint8_t> file, std::string* error = nullptr);
    // The same without the envelope keys: the stored value alone.
    static std::optional<Json> DumpValue(std::span<const uint8_t> file, std::string* error = nullptr);
    // The compression a dump names, or nullopt for JSON that names none.
    static std::optional<Compression> StoredCompression(const Json& json);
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
