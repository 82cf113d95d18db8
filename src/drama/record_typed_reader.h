#pragma once
// RecordTypedReader: the typed walk of the reader. Each value is read with the declared type of where it
// goes as the hint; the stored kind is converted to it (Int to bool, enum and int; Float to int by
// truncation; a name to an enumeration) or, when it does not fit, reported and dropped so the destination
// keeps what it had. Objects of declared types are created through the registry, others through the type
// factory; members the type lacks are skipped and members the file lacks keep their defaults.
#include <string>
#include <vector>

#include "drama/record_cursor.h"
#include "drama/record_format.h"
#include "drama/record_registry.h"

namespace narravel::drama {

class RecordTypedReader {
public:
    RecordTypedReader(RecordCursor& cursor, const ReadOptions& options) : in_(cursor), options_(options) {}

    // Reads the type table and pool, then the root. True when a non-null value was stored into dest.
    bool ReadFile(const ValueInfo& root, void* dest);

private:
    enum class Outcome { Stored, Null, Mismatch };

    struct Instance {
        const RecordInfo* info = nullptr; // the declared type of the object (null: members are skipped)
        void* self = nullptr;             // the object as a pointer to info's type
        std::shared_ptr<void> holder;     // owns a non-polymorphic object
        platform::RecordPtr record;       // owns a polymorphic object
        bool exists = false;
    };
    struct MemberMap {
        const RecordInfo* info = nullptr;
        std::vector<const MemberInfo*> members; // per stored member name; null when the type lacks it
        std::vector<const MemberInfo*> undrawn; // members drawn by default that the stored type lacks
    };

    Outcome Read(const ValueInfo& hint, void* dest);
    Outcome ReadCoded(uint8_t code, const ValueInfo& hint, void* dest);
    Outcome ReadOptional(uint8_t code, const ValueInfo& hint, void* dest);
    Outcome ReadAny(uint8_t code, void* dest);
    Outcome ReadList(const ValueInfo& hint, void* dest);
    Outcome ReadDictionary(const ValueInfo& hint, void* dest);
    Outcome ReadRecord(uint8_t code, const ValueInfo& hint, void* dest);
    Instance MakeInstance(uint8_t code);
    void ReadMembers(uint8_t code, const Instance& instance);
    static void Draw(const MemberInfo& member, void* self);
    const MemberMap& MembersOf(uint8_t code, const RecordInfo* info);

    Outcome StoreInt(const ValueInfo& hint, void* dest, int32_t n);
    Outcome StoreFloat(const ValueInfo& hint, void* dest, float f);
    Outcome StoreString(const ValueInfo& hint, void* dest, std::string s);
    Outcome StoreNull(const ValueInfo& hint, void* dest);
    Outcome Mismatch(std::string valueName);

    void Skip();
    void SkipCoded(uint8_t code);
    bool IsNullCode(uint8_t code) const;
    void Message(const std::string& message) const;
    std::string ShortName(uint8_t code) const;
    const RecordRegistry& Registry() const { return options_.registry ? *options_.registry : RecordRegistry::Global(); }

    RecordCursor& in_;
    const ReadOptions& options_;
    std::vector<TypeEntry> types_;
    std::vector<const RecordInfo*> known_;
    std::vector<MemberMap> memberMaps_;
    std::vector<std::string> pool_;
    std::string mismatch_; // name of the value type of the last Mismatch
};

} // namespace narravel::drama
