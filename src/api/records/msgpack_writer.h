#pragma once
// MsgPackWriter: appends MessagePack values to a byte vector. Integers take the smallest form that holds
// the value (positive or negative fixint, uint8/16/32/64, int8/16/32/64) and strings the smallest str
// header, so the bytes of a record are fixed by its values alone. Only what the API records use is here:
// nil, bool, integers, UTF-8 strings, array and map headers, and raw pre-encoded bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace narravel::api {

class MsgPackWriter {
public:
    explicit MsgPackWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Nil() { out_.push_back(0xc0); }
    void Bool(bool value) { out_.push_back(value ? 0xc3 : 0xc2); }
    void Int(int64_t value);
    void Str(std::string_view text);
    void ArrayHeader(uint32_t count) { Header(count, 0x90, 0xdc); }
    void MapHeader(uint32_t count) { Header(count, 0x80, 0xde); }
    void Raw(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

    std::vector<uint8_t>& Buffer() { return out_; }

private:
    void Header(uint32_t count, uint8_t fixBase, uint8_t code16);
    void Big16(uint8_t code, uint16_t v) { out_.insert(out_.end(), {code, uint8_t(v >> 8), uint8_t(v)}); }
    void Big32(uint8_t code, uint32_t v) {
        out_.insert(out_.end(), {code, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    void Big64(uint8_t code, uint64_t v);

    std::vector<uint8_t>& out_;
};

inline void MsgPackWriter::Int(int64_t value) {
    if (value >= 0) {
        const auto u = static_cast<uint64_t>(value);
        if (u < 0x80)
            out_.push_back(static_cast<uint8_t>(u));
        else if (u <= 0xff)
            out_.insert(out_.end(), {uint8_t{0xcc}, static_cast<uint8_t>(u)});
        else if (u <= 0xffff)
            Big16(0xcd, static_cast<uint16_t>(u));
        else if (u <= 0xffffffffu)
            Big32(0xce, static_cast<uint32_t>(u));
        else
            Big64(0xcf, u);
    } else if (value >= -32) {
        out_.push_back(static_cast<uint8_t>(value));
    } else if (value >= -128) {
        out_.insert(out_.end(), {uint8_t{0xd0}, static_cast<uint8_t>(value)});
    } else if (value >= -32768) {
        Big16(0xd1, static_cast<uint16_t>(value));
    } else if (value >= INT32_MIN) {
        Big32(0xd2, static_cast<uint32_t>(value));
    } else {
        Big64(0xd3, static_cast<uint64_t>(value));
    }
}

inline void MsgPackWriter::Str(std::string_view text) {
    const size_t n = text.size();
    if (n < 32)
        out_.push_back(static_cast<uint8_t>(0xa0 | n));
    else if (n <= 0xff)
        out_.insert(out_.end(), {uint8_t{0xd9}, static_cast<uint8_t>(n)});
    else if (n <= 0xffff)
        Big16(0xda, static_cast<uint16_t>(n));
    else
        Big32(0xdb, static_cast<uint32_t>(n));
    out_.insert(out_.end(), text.begin(), text.end());
}

inline void MsgPackWriter::Header(uint32_t count, uint8_t fixBase, uint8_t code16) {
    if (count < 16)
        out_.push_back(static_cast<uint8_t>(fixBase | count));
    else if (count <= 0xffff)
        Big16(code16, static_cast<uint16_t>(count));
    else
        Big32(static_cast<uint8_t>(code16 + 1), count);
}

inline void MsgPackWriter::Big64(uint8_t code, uint64_t v) {
    out_.push_back(code);
    for (int shift = 56; shift >= 0; shift -= 8)
        out_.push_back(static_cast<uint8_t>(v >> shift));
}

} // namespace narravel::api
