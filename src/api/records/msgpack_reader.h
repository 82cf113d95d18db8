#pragma once
// MsgPackReader: a pull reader over untrusted MessagePack bytes. Every read checks its length against
// the bytes that remain before it touches or allocates anything: a header that claims more elements or
// bytes than are left is an error, not an allocation. Skipping is bounded in depth. A failed read throws
// ApiReadError with the offset where it failed; the caller drops whatever it was building, so a failed
// read never yields a partial record.
//
// What is built from the values is bounded too: a one-byte nil can become a record of hundreds of bytes,
// so the code that builds charges each element, entry and string it keeps against the reader's budget
// (Charge) as it reads it, and room is only ever reserved for what has been read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace narravel::api {

class ApiReadError : public std::runtime_error {
public:
    ApiReadError(const std::string& what, size_t offset)
        : std::runtime_error(what + " at offset " + std::to_string(offset)), offset_(offset) {}
    size_t Offset() const { return offset_; }

private:
    size_t offset_;
};

// The families of MessagePack values, as far as the records tell them apart.
enum class MsgPackType : uint8_t { Nil, Bool, Int, Float, Str, Bin, Array, Map, Ext, Invalid, End };

class MsgPackReader {
public:
    // Nesting deeper than this is refused while skipping or rendering; the records themselves nest far less.
    static constexpr int kMaxDepth = 64;

    // Memory the decoded values of one body may take: far above any reply of the server, far below what
    // a device can spare.
    static constexpr size_t kDefaultDecodeBudget = size_t{64} << 20;

    explicit MsgPackReader(std::span<const uint8_t> bytes, size_t offset = 0,
                           size_t decodeBudget = kDefaultDecodeBudget)
        : bytes_(bytes), pos_(offset), budget_(decodeBudget), limit_(decodeBudget) {
        if (pos_ > bytes_.size()) pos_ = bytes_.size();
    }

    size_t Offset() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    MsgPackType PeekType() const;

    // Consumes a nil and returns true, or leaves anything else in place and returns false.
    bool TryReadNil() {
        if (pos_ < bytes_.size() && bytes_[pos_] == 0xc0) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool ReadBool();
    // Any integer form whose value fits in 32 signed bits.
    int32_t ReadInt32();
    // Any integer form (uint64 values above INT64_MAX are refused).
    int64_t ReadInt64();
    double ReadFloat();
    // The raw bytes of a str value (no UTF-8 check: the text is carried as sent).
    std::string_view ReadStr();
    std::string_view ReadBin();
    uint32_t ReadArrayHeader();
    uint32_t ReadMapHeader();
    // Reads an ext header and payload: the type byte and the payload bytes.
    std::pair<int8_t, std::string_view> ReadExt();
    // Skips one value with everything nested in it.
    void Skip(int depth = 0);

    [[noreturn]] void Fail(const std::string& what) const { throw ApiReadError(what, pos_); }

    // Takes bytes of decoded memory from the budget, or fails when the values read so far already take it.
    void Charge(size_t bytes) {
        if (bytes > budget_) FailBudget();
        budget_ -= bytes;
    }

private:
    uint8_t Byte() {
        if (pos_ >= bytes_.size()) Fail("unexpected end of data");
        return bytes_[pos_++];
    }
    uint64_t BigEndian(size_t width);
    std::string_view Take(uint64_t length);
    uint32_t ContainerLength(uint8_t code, uint8_t fixBase, uint8_t code16, uint64_t minBytesPerElement);
    [[noreturn]] void TypeMismatch(const char* expected, size_t at) const;
    [[noreturn]] void FailBudget() const;

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    size_t budget_ = 0;
    size_t limit_ = 0;
};

inline bool MsgPackReader::ReadBool() {
    const size_t at = pos_;
    const uint8_t b = Byte();
    if (b == 0xc2) return false;
    if (b == 0xc3) return true;
    TypeMismatch("bool", at);
}

inline int32_t MsgPackReader::ReadInt32() {
    if (pos_ < bytes_.size()) {
        const uint8_t b = bytes_[pos_];
        if (b < 0x80) {
            ++pos_;
            return b;
        }
        if (b >= 0xe0) {
            ++pos_;
            return static_cast<int8_t>(b);
        }
    }
    const size_t at = pos_;
    const int64_t v = ReadInt64();
    if (v < INT32_MIN || v > INT32_MAX) throw ApiReadError("integer " + std::to_string(v) + " beyond 32 bits", at);
    return static_cast<int32_t>(v);
}

inline std::string_view MsgPackReader::ReadStr() {
    const size_t at = pos_;
    const uint8_t b = Byte();
    if ((b & 0xe0) == 0xa0) return Take(b & 0x1f);
    switch (b) {
    case 0xd9:
        return Take(BigEndian(1));
    case 0xda:
        return Take(BigEndian(2));
    case 0xdb:
        return Take(BigEndian(4));
    default:
        TypeMismatch("string", at);
    }
}

// Every element of an array takes at least one byte and every map entry two, so a count above that is
// refused at once.
inline uint32_t MsgPackReader::ReadArrayHeader() { return ContainerLength(Byte(), 0x90, 0xdc, 1); }
inline uint32_t MsgPackReader::ReadMapHeader() { return ContainerLength(Byte(), 0x80, 0xde, 2); }

inline uint32_t MsgPackReader::ContainerLength(uint8_t code, uint8_t fixBase, uint8_t code16,
                                               uint64_t minBytesPerElement) {
    const size_t at = pos_ - 1;
    uint64_t n;
    if ((code & 0xf0) == fixBase)
        n = code & 0x0f;
    else if (code == code16)
        n = BigEndian(2);
    else if (code == code16 + 1)
        n = BigEndian(4);
    else
        TypeMismatch(fixBase == 0x90 ? "array" : "map", at);
    if (n * minBytesPerElement > Remaining())
        throw ApiReadError("container of " + std::to_string(n) + " elements longer than the data", at);
    return static_cast<uint32_t>(n);
}

inline uint64_t MsgPackReader::BigEndian(size_t width) {
    if (Remaining() < width) Fail("unexpected end of data");
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v = (v << 8) | bytes_[pos_ + i];
    pos_ += width;
    return v;
}

inline std::string_view MsgPackReader::Take(uint64_t length) {
    if (length > Remaining()) Fail("length " + std::to_string(length) + " beyond the end of data");
    const auto* p = reinterpret_cast<const char*>(bytes_.data() + pos_);
    pos_ += static_cast<size_t>(length);
    return {p, static_cast<size_t>(length)};
}

} // namespace narravel::api
