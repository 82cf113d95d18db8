#pragma once
// A record file put together byte by byte, as another encoder may write it: the tool tests use it for files
// that this system's own writer never produces (an Int in a float member, null strings and list elements,
// a bool stored as 2). Uncompressed version-2 files; no string pool unless the test adds one.
//
//   RawRecordFile file;
//   const uint8_t jump = file.Type("Narravel.Player.Commands.Jump", {"id", "startTime", "nextID"});
//   file.SetRoot(RawRecordFile::Object(jump, {Str("j"), Int(2), Str("s2")}));
//   std::vector<uint8_t> bytes = file.Bytes();
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/data/crc32.h"

namespace narravel::test {

class RawRecordFile {
public:
    using Value = std::vector<uint8_t>;

    static Value Int(int32_t n) { return Coded(248, U32(static_cast<uint32_t>(n))); }
    static Value Float(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return Coded(249, U32(bits));
    }
    static Value Str(const std::string& s) { return Coded(250, Text(s)); }
    static Value Pooled(uint8_t index) { return {251, index}; } // a pool of fewer than 256 strings
    static Value Null() { return {255}; }
    static Value List(const std::vector<Value>& items) {
        Value v = Coded(252, U32(static_cast<uint32_t>(items.size())));
        for (const Value& item : items)
            v.insert(v.end(), item.begin(), item.end());
        return v;
    }
    static Value Dictionary(const std::vector<std::pair<Value, Value>>& entries) {
        Value v = Coded(253, U32(static_cast<uint32_t>(entries.size())));
        for (const auto& [key, value] : entries) {
            v.insert(v.end(), key.begin(), key.end());
            v.insert(v.end(), value.begin(), value.end());
        }
        return v;
    }
    // An object of type entry `type`: one value per member name of the entry, in its order.
    static Value Object(uint8_t type, const std::vector<Value>& members) {
        Value v{type};
        for (const Value& m : members)
            v.insert(v.end(), m.begin(), m.end());
        return v;
    }

    // Adds a type entry; its index is the code of its objects.
    uint8_t Type(const std::string& name, const std::vector<std::string>& members) {
        types_.push_back({name, members});
        return static_cast<uint8_t>(types_.size() - 1);
    }
    void AddPooled(const std::string& s) { pool_.push_back(s); }
    void SetRoot(Value root) { root_ = std::move(root); }

    Value Body() const {
        Value body = U32(static_cast<uint32_t>(types_.size()));
        for (const auto& [name, members] : types_) {
            Append(body, Text(name));
            body.push_back(static_cast<uint8_t>(members.size()));
            for (const std::string& m : members)
                Append(body, Text(m));
        }
        Append(body, U32(static_cast<uint32_t>(pool_.size())));
        for (const std::string& s : pool_)
            Append(body, Text(s));
        Append(body, root_);
        return body;
    }
    // The whole file: magic, version 2, compression None, body length, CRC-32, body.
    Value Bytes() const {
        const Value body = Body();
        Value file{'T', 'B', 'S', 'D', 2, 0};
        Append(file, U32(static_cast<uint32_t>(body.size())));
        Append(file, U32(platform::Crc32::Compute(body)));
        Append(file, body);
        return file;
    }

private:
    static Value U32(uint32_t v) {
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)};
    }
    static Value Text(const std::string& s) {
        Value v;
        uint64_t n = s.size();
        do {
            const auto b = static_cast<uint8_t>(n & 0x7F);
            n >>= 7;
            v.push_back(n ? static_cast<uint8_t>(b | 0x80) : b);
        } while (n);
        v.insert(v.end(), s.begin(), s.end());
        return v;
    }
    static Value Coded(uint8_t code, const Value& payload) {
        Value v{code};
        Append(v, payload);
        return v;
    }
    static void Append(Value& to, const Value& more) { to.insert(to.end(), more.begin(), more.end()); }

    std::vector<std::pair<std::string, std::vector<std::string>>> types_;
    std::vector<std::string> pool_;
    Value root_{255};
};

} // namespace narravel::test
