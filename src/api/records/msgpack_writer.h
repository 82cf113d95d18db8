#pragma once
// MsgPackWriter: appends MessagePack values to a byte vector. Integers take the smallest form that holds
// the value (positive or negative fixint, uint8/16/32/64, int8/16/32/64) and strings the smallest str
// header, so the bytes of a record are fixed by its values alone. Only what the API records use is here:
// nil, bool, integers, UTF-8 strings, array and map headers, and raw pre-encoded bytes.
//
// For speed the writer grows the vector ahead of what it has written and trims it when it is destroyed:
// read the vector only after the writer is gone (or after Finish()).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace narravel::api {

class MsgPackWriter {
public:
    explicit MsgPackWriter(std::vector<uint8_t>& out) : out_(out), pos_(out.size()) {}
    ~MsgPackWriter() { Finish(); }
    MsgPackWriter(const MsgPackWriter&) = delete;
    MsgPackWriter& operator=(const MsgPackWriter&) = delete;

    // Trims the vector to what was written; writing may go on afterwards.
    void Finish() { out_.resize(pos_); }
    size_t Size() const { return pos_; }

    void Nil() { *Extend(1) = 0xc0; }
    void Bool(bool value) { *Extend(1) = value ? 0xc3 : 0xc2; }
    void Int(int64_t value);
    void Str(std::string_view text);
    void ArrayHeader(uint32_t count) { Header(count, 0x90, 0xdc); }
    void MapHeader(uint32_t count) { Header(count, 0x80, 0xde); }
    void Raw(std::span<const uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
    }

private:
    // Appends n bytes for the caller to fill; capacity grows by doubling.
    uint8_t* Extend(size_t n) {
        if (out_.size() - pos_ < n) out_.resize(std::max({out_.capacity(), out_.size() * 2, pos_ + n, size_t{256}}));
        uint8_t* p = out_.data() + pos_;
        pos_ += n;
        return p;
    }
    void Header(uint32_t count, uint8_t fixBase, uint8_t code16);
    static void PutBig(uint8_t* p, uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i)));
    }
    void Big(uint8_t code, uint64_t v, size_t width) {
        uint8_t* p = Extend(1 + width);
        p[0] = code;
        PutBig(p + 1, v, width);
    }
    void Big16(uint8_t code, uint16_t v) { Big(code, v, 2); }
    void Big32(uint8_t code, uint32_t v) { Big(code, v, 4); }
    void Big64(uint8_t code, uint64_t v) { Big(code, v, 8); }

    std::vector<uint8_t>& out_;
    size_t pos_;
};

inline void MsgPackWriter::Int(int64_t value) {
    if (value >= 0) {
        const auto u = static_cast<uint64_t>(value);
        if (u < 0x80)
            *Extend(1) = static_cast<uint8_t>(u);
        else if (u <= 0xff)
            Big(0xcc, u, 1);
        else if (u <= 0xffff)
            Big16(0xcd, static_cast<uint16_t>(u));
        else if (u <= 0xffffffffu)
            Big32(0xce, static_cast<uint32_t>(u));
        else
            Big64(0xcf, u);
    } else if (value >= -32) {
        *Extend(1) = static_cast<uint8_t>(value);
    } else if (value >= -128) {
        Big(0xd0, static_cast<uint8_t>(value), 1);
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
    uint8_t* p;
    if (n < 32) {
        p = Extend(1 + n);
        *p++ = static_cast<uint8_t>(0xa0 | n);
    } else if (n <= 0xff) {
        p = Extend(2 + n);
        *p++ = 0xd9;
        *p++ = static_cast<uint8_t>(n);
    } else if (n <= 0xffff) {
        p = Extend(3 + n);
        *p++ = 0xda;
        PutBig(p, n, 2);
        p += 2;
    } else {
        p = Extend(5 + n);
        *p++ = 0xdb;
        PutBig(p, n, 4);
        p += 4;
    }
    if (n) std::memcpy(p, text.data(), n);
}

inline void MsgPackWriter::Header(uint32_t count, uint8_t fixBase, uint8_t code16) {
    if (count < 16)
        *Extend(1) = static_cast<uint8_t>(fixBase | count);
    else if (count <= 0xffff)
        Big16(code16, static_cast<uint16_t>(count));
    else
        Big32(static_cast<uint8_t>(code16 + 1), count);
}

} // namespace narravel::api
