/*
 * Declares record types that cover the member kinds, inheritance and enums a serializer has to
 * handle, together with a builder for the bytes it should read or write. TestRecords() registers
 * the types on its first call and then returns the same registry. Tests fill records or take them
 * from MakeDistinctRecords(), and TestBytes spells out the matching file by hand, so expected
 * bytes do not come from the serializer under test. A new type needs both its struct and a
 * registration line in TestRecords().
 */
#pragma once
// Record types used only by the record format tests, declared in a registry of their own (TestRecords())
// so that they never clash with the app's records in RecordRegistry::Global().
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "drama/record_registry.h"

namespace narravel::test {

using StringMap = tsl::ordered_map<std::string, std::string>;

// A small save record pair (optional strings, a string map) for the serializer tests.
struct TestSaveData : platform::Record {
    // The optionals keep an unset member apart from an empty string or an empty map.
    std::optional<std::string> nickName;
    std::optional<std::string> episodeId;
    std::optional<std::string> chapterId;
    std::optional<std::string> commandId;
    std::optional<StringMap> variables;
    std::optional<StringMap> variablesInit;
};

struct TestLocalSaveData : platform::Record {
    std::optional<std::string> userId;
    // Null until a test sets it, so a save without data can be represented too.
    std::shared_ptr<TestSaveData> data;
};

// The two enums differ in underlying type, 32 and 64 bits, so a value's stored width can be tested
// for both.
enum class TestKind : int32_t { Plain = 0, Bold = 1, Italic = 2 };
enum class TestWideKind : int64_t { A = 0, B = 1 };

// A small command tree.
struct TestCommand : platform::Record {
    // A non-empty default shows whether a reader left the member alone or overwrote it with an
    // empty string.
    std::string id = "default-id";
    float startTime = 0;
};

struct TestSay : TestCommand {
    std::string speaker;
    std::string text;
    TestKind kind = TestKind::Plain;
};

struct TestMove : TestCommand {
    float x = 0;
    float y = 0;
    float scale = 1;
    int32_t easing = 0;
};

// Left out of TestRecords() on purpose of its use: its base is registered but it is not, which
// gives tests an object whose exact type the registry does not know.
struct TestUnregisteredCommand : TestCommand {};

// Not derived from platform::Record, unlike the commands it holds. TestChapter stores states by
// value, while the commands are shared pointers to the base and may point to a TestSay or a
// TestMove.
struct TestState {
    std::string id = "state";
    std::vector<std::shared_ptr<TestCommand>> commands;
};

struct TestChapter : platform::Record {
    std::string id = "chapter";
    std::optional<std::vector<TestState>> states;
};

// Every member kind the reader converts into.
struct TestColor {
    float r = 1;
    float g = 1;
    float b = 1;
};

struct TestScalars : platform::Record {
    bool flag = false;
    // Defaults such as 7, 0.5 and Bold differ from zero, so a member that was skipped can be told
    // from one that was read as zero.
    int32_t count = 7;
    float ratio = 0.5f;
    std::string name = "unnamed";
    TestKind kind = TestKind::Bold;
    std::vector<int32_t> numbers;
    // std::vector<bool> hands out proxy objects instead of bool references, so generic element
    // code needs to cope with it separately from the other vectors.
    std::vector<bool> flags;
    std::vector<TestKind> kinds;
    StringMap labels;
    tsl::ordered_map<std::string, StringMap> nested;
    TestColor color;
    drama::RecordAny any;
    std::shared_ptr<TestCommand> command;
    std::optional<std::string> maybe;
};

// This record and the next three share the member name value but differ in its type, so the same
// field can be tried at several widths and kinds.
struct TestWide : platform::Record {
    int64_t value = 0;
};
struct TestNarrow : platform::Record {
    int16_t value = 0;
};
struct TestDouble : platform::Record {
    double value = 0;
};
struct TestWideEnum : platform::Record {
    TestWideKind value = TestWideKind::A;
};

// Many distinct record types, for the type-table limit.
template <int N> struct TestNumbered : platform::Record { int32_t value = N; };

struct TestBag : platform::Record {
    // Items are held through the record base pointer, so one bag can mix unrelated record types.
    std::vector<platform::RecordPtr> items;
};

// The pure virtual method means no object of this type can be created, yet it is registered with a
// field like the others.
struct TestAbstract : platform::Record {
    virtual void Act() = 0;
    int32_t value = 0;
};

namespace detail {

// The fold registers one type for each N under its own name, from Test.Numbered0 up to
// Test.Numbered129 with the count used below.
template <int... N> void DeclareNumbered(drama::RecordRegistry& r, std::integer_sequence<int, N...>) {
    (NARRAVEL_RECORD(r, TestNumbered<N>, "Test.Numbered" + std::to_string(N), value), ...);
}

} // namespace detail

// Shared by the registration and by MakeDistinctRecords(), so the records that function makes are
// of registered types.
inline constexpr int kTestNumberedTypes = 130;

// N distinct record types 0 .. count-1.
inline std::vector<platform::RecordPtr> MakeDistinctRecords(int count) {
    std::vector<platform::RecordPtr> out;
    // Template arguments must be known at compile time but count is not, so the fold visits all
    // 130 types and pushes those with N < count. A count of 3 gives types 0, 1 and 2; a count
    // above 130 still gives 130 records.
    [&]<int... N>(std::integer_sequence<int, N...>) {
        ((N < count ? out.push_back(std::make_shared<TestNumbered<N>>()) : void()), ...);
    }
    (std::make_integer_sequence<int, kTestNumberedTypes>{});
    return out;
}

// Builds expected file bytes: raw bytes, little-endian int32, length-prefixed strings.
class TestBytes {
public:
    TestBytes& Raw(std::initializer_list<uint8_t> bytes) {
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    TestBytes& Int(int32_t v) {
        // Low byte first: 258 becomes 02 01 00 00. Going through uint32_t makes the shift work on
        // the plain bit pattern, so -2 gives FE FF FF FF.
        for (int i = 0; i < 4; ++i) {
            data_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    TestBytes& Str(const std::string& s) {
        size_t n = s.size();
        // The length goes out seven bits at a time, lowest first, with the high bit set while more
        // follow. A length of 300 becomes AC 02. The do-while makes an empty string still write a
        // single 0 byte.
        do {
            const uint8_t b = n & 0x7F;
            n >>= 7;
            data_.push_back(n ? static_cast<uint8_t>(b | 0x80) : b);
        } while (n);
        data_.insert(data_.end(), s.begin(), s.end());
        return *this;
    }
    TestBytes& Append(const std::vector<uint8_t>& bytes) {
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A version-2 file around this body, uncompressed (length and CRC fields as given).
    std::vector<uint8_t> AsFile(uint32_t crc = 0) const {
        // The header is 14 bytes: six fixed ones, the body length and the CRC. A 3-byte body
        // therefore gives a 17-byte file. The CRC is written as passed in, not computed, and this
        // builder stays unchanged.
        TestBytes file;
        file.Raw({0x54, 0x42, 0x53, 0x44, 2, 0}).Int(static_cast<int32_t>(data_.size())).Int(static_cast<int32_t>(crc));
        file.Append(data_);
        return file.data_;
    }
    const std::vector<uint8_t>& Data() const { return data_; }
    size_t Size() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
};

inline drama::RecordRegistry& TestRecords() {
    static drama::RecordRegistry registry;
    static std::once_flag once;
    // Registration runs once even when several threads ask for the registry first; the others wait
    // until it is complete. The lambda needs no capture because registry is static.
    std::call_once(once, [] {
        auto& r = registry;
        NARRAVEL_RECORD(r, TestSaveData, "Narravel.Player.Orlenna.SaveData", nickName, episodeId, chapterId, commandId,
                        variables, variablesInit);
        NARRAVEL_RECORD(r, TestLocalSaveData, "Data.LocalSaveData", userId, data);
        NARRAVEL_RECORD(r, TestCommand, "Test.Command", id, startTime);
        // The derived forms name the base type and list only their own members; id and startTime
        // are registered with TestCommand.
        NARRAVEL_RECORD_DERIVED(r, TestSay, TestCommand, "Test.Commands.Say", speaker, text, kind);
        NARRAVEL_RECORD_DERIVED(r, TestMove, TestCommand, "Test.Commands.Move", x, y, scale, easing);
        NARRAVEL_RECORD(r, TestState, "Test.Chapter+State", id, commands);
        NARRAVEL_RECORD(r, TestChapter, "Test.Chapter", id, states);
        NARRAVEL_RECORD(r, TestColor, "Test.Color", r, g, b);
        NARRAVEL_RECORD(r, TestScalars, "Test.Scalars", flag, count, ratio, name, kind, numbers, flags, kinds, labels,
                        nested, color, any, command, maybe);
        NARRAVEL_RECORD(r, TestWide, "Test.Wide", value);
        NARRAVEL_RECORD(r, TestNarrow, "Test.Narrow", value);
        NARRAVEL_RECORD(r, TestDouble, "Test.Double", value);
        NARRAVEL_RECORD(r, TestWideEnum, "Test.WideEnum", value);
        NARRAVEL_RECORD(r, TestBag, "Test.Bag", items);
        NARRAVEL_RECORD(r, TestAbstract, "Test.Abstract", value);
        NARRAVEL_RECORD_ENUM(r, TestKind, "TestKind", Plain, Bold, Italic);
        NARRAVEL_RECORD_ENUM(r, TestWideKind, "TestWideKind", A, B);
        detail::DeclareNumbered(r, std::make_integer_sequence<int, kTestNumberedTypes>{});
    });
    return registry;
}

} // namespace narravel::test
