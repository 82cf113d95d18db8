/*
 * Decodes MessagePack values from a byte span, moving pos_ forward as it goes. The first byte of a
 * value gives its type; the read methods then take the length or number behind it through
 * BigEndian and the payload through Take, both of which check what remains first. Skip combines
 * these methods to pass over a whole value. Failures throw ApiReadError, and the reader is not
 * rewound after one.
 */
#include "api/records/msgpack_reader.h"

#include <cstring>

namespace narravel::api {

namespace {

const char* TypeName(MsgPackType type) {
    switch (type) {
    case MsgPackType::Nil:
        return "nil";
    case MsgPackType::Bool:
        return "bool";
    case MsgPackType::Int:
        return "integer";
    case MsgPackType::Float:
        return "float";
    case MsgPackType::Str:
        return "string";
    case MsgPackType::Bin:
        return "binary";
    case MsgPackType::Array:
        return "array";
    case MsgPackType::Map:
        return "map";
    case MsgPackType::Ext:
        return "extension";
    case MsgPackType::Invalid:
        return "invalid byte";
    case MsgPackType::End:
        return "end of data";
    }
    return "value";
}

// The tests depend on their order, as each relies on the lower ranges being gone. For example,
// 0x85 is a map, 0x93 an array and 0xa5 a string; only 0xc0 to 0xdf reach the switch.
MsgPackType TypeOf(uint8_t b) {
    if (b < 0x80 || b >= 0xe0) return MsgPackType::Int;
    if (b < 0x90) return MsgPackType::Map;
    if (b < 0xa0) return MsgPackType::Array;
    if (b < 0xc0) return MsgPackType::Str;
    switch (b) {
    case 0xc0:
        return MsgPackType::Nil;
    case 0xc2:
    case 0xc3:
        return MsgPackType::Bool;
    case 0xc4:
    case 0xc5:
    case 0xc6:
        return MsgPackType::Bin;
    case 0xc7:
    case 0xc8:
    case 0xc9:
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8:
        return MsgPackType::Ext;
    case 0xca:
    case 0xcb:
        return MsgPackType::Float;
    case 0xd9:
    case 0xda:
    case 0xdb:
        return MsgPackType::Str;
    case 0xdc:
    case 0xdd:
        return MsgPackType::Array;
    case 0xde:
    case 0xdf:
        return MsgPackType::Map;
    case 0xc1:
        return MsgPackType::Invalid;
    default:
        return MsgPackType::Int; // 0xcc..0xd3
    }
}

} // namespace

MsgPackType MsgPackReader::PeekType() const {
    if (pos_ >= bytes_.size()) return MsgPackType::End;
    return TypeOf(bytes_[pos_]);
}

// Callers save the offset before consuming the first byte and pass it as at, so the error points
// to the start of the value and not past it.
void MsgPackReader::TypeMismatch(const char* expected, size_t at) const {
    const MsgPackType found = at < bytes_.size() ? TypeOf(bytes_[at]) : MsgPackType::End;
    throw ApiReadError(std::string("expected ") + expected + ", found " + TypeName(found), at);
}

// Uses limit_, which stays fixed while budget_ shrinks. The default of 64 << 20 is shown as 64.
void MsgPackReader::FailBudget() const {
    Fail("values that take more than " + std::to_string(limit_ >> 20) + " MiB once decoded");
}

int64_t MsgPackReader::ReadInt64() {
    const size_t at = pos_;
    const uint8_t b = Byte();
    if (b < 0x80) return b;
    // The byte is its own negative value: 0xff gives -1 and 0xe0 gives -32.
    if (b >= 0xe0) return static_cast<int8_t>(b);
    switch (b) {
    case 0xcc:
        return static_cast<int64_t>(BigEndian(1));
    case 0xcd:
        return static_cast<int64_t>(BigEndian(2));
    case 0xce:
        return static_cast<int64_t>(BigEndian(4));
    case 0xcf: {
        const uint64_t v = BigEndian(8);
        // Checked before the cast, which would turn larger values negative.
        if (v > static_cast<uint64_t>(INT64_MAX)) throw ApiReadError("integer beyond 64 signed bits", at);
        return static_cast<int64_t>(v);
    }
    // The signed forms are cast to their own width first so that the sign extends. 0xd0 0x80
    // arrives from BigEndian as 128 and becomes -128; 0xd1 0xff 0xfe becomes -2.
    case 0xd0:
        return static_cast<int8_t>(BigEndian(1));
    case 0xd1:
        return static_cast<int16_t>(BigEndian(2));
    case 0xd2:
        return static_cast<int32_t>(BigEndian(4));
    case 0xd3:
        return static_cast<int64_t>(BigEndian(8));
    default:
        TypeMismatch("integer", at);
    }
}

// Accepts only the two float forms; an integer such as 0x01 fails with "expected float, found
// integer".
double MsgPackReader::ReadFloat() {
    const size_t at = pos_;
    const uint8_t b = Byte();
    if (b == 0xca) {
        // BigEndian has already built the number in host order, so copying its bits works whatever
        // the byte order of the machine. The bytes 3f 80 00 00 give 1.0.
        const auto bits = static_cast<uint32_t>(BigEndian(4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    if (b == 0xcb) {
        const uint64_t bits = BigEndian(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    TypeMismatch("float", at);
}

// Returns a view into the input, not a copy, so it must not outlive those bytes.
std::string_view MsgPackReader::ReadBin() {
    const size_t at = pos_;
    switch (Byte()) {
    case 0xc4:
        return Take(BigEndian(1));
    case 0xc5:
        return Take(BigEndian(2));
    case 0xc6:
        return Take(BigEndian(4));
    default:
        TypeMismatch("binary", at);
    }
}

std::pair<int8_t, std::string_view> MsgPackReader::ReadExt() {
    const size_t at = pos_;
    uint64_t length;
    // The length is settled before the type byte is read, because that is their order in the data.
    // In d5 07 aa bb, d5 means two payload bytes, 07 is the type and aa bb the payload.
    switch (Byte()) {
    case 0xd4:
        length = 1;
        break;
    case 0xd5:
        length = 2;
        break;
    case 0xd6:
        length = 4;
        break;
    case 0xd7:
        length = 8;
        break;
    case 0xd8:
        length = 16;
        break;
    case 0xc7:
        length = BigEndian(1);
        break;
    case 0xc8:
        length = BigEndian(2);
        break;
    case 0xc9:
        length = BigEndian(4);
        break;
    default:
        TypeMismatch("extension", at);
    }
    // The type is signed, so 0xff is -1. The length does not count this byte.
    const auto type = static_cast<int8_t>(Byte());
    return {type, Take(length)};
}

void MsgPackReader::Skip(int depth) {
    if (depth > kMaxDepth) Fail("values nested deeper than " + std::to_string(kMaxDepth));
    switch (PeekType()) {
    case MsgPackType::Nil:
    case MsgPackType::Bool:
        // Nil and bool are a single byte, and PeekType has just shown that it exists.
        ++pos_;
        return;
    case MsgPackType::Int:
        (void)ReadInt64();
        return;
    case MsgPackType::Float:
        (void)ReadFloat();
        return;
    case MsgPackType::Str:
        (void)ReadStr();
        return;
    case MsgPackType::Bin:
        (void)ReadBin();
        return;
    case MsgPackType::Ext:
        (void)ReadExt();
        return;
    case MsgPackType::Array: {
        const uint32_t n = ReadArrayHeader();
        // The header read has already refused a count larger than the remaining bytes, which
        // bounds this loop.
        for (uint32_t i = 0; i < n; ++i)
            Skip(depth + 1);
        return;
    }
    case MsgPackType::Map: {
        const uint32_t n = ReadMapHeader();
        for (uint32_t i = 0; i < n; ++i) {
            // Once for the key and once for the value. Keys may be containers too, so both go one
            // level deeper.
            Skip(depth + 1);
            Skip(depth + 1);
        }
        return;
    }
    case MsgPackType::Invalid:
        Fail("invalid byte 0xc1");
    case MsgPackType::End:
        Fail("unexpected end of data");
    }
}

} // namespace narravel::api
