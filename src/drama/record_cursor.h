#pragma once
// RecordCursor: bounds-checked little-endian reads over a record body, and the parts every reader shares
// (type table, string pool, depth and memory limits). Every failure throws RecordReadError.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "drama/record_format.h"
#include "drama/record_reader.h"

namespace narravel::drama {

class RecordCursor {
public:
    static constexpr int kMaxDepth = 256;

    RecordCursor(std::span<const uint8_t> body, size_t maxValueBytes) : body_(body), budget_(maxValueBytes) {}

    size_t Remaining() const { return body_.size() - pos_; }

    uint8_t Byte() {
        Need(1);
        return body_[pos_++];
    }
    uint32_t U32() {
        Need(4);
        const uint8_t* p = body_.data() + pos_;
        pos_ += 4;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string String() {
        const size_t n = Length();
        Charge(n);
        std::string s(reinterpret_cast<const char*>(body_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    void SkipString() { pos_ += Length(); }

    // A count of items that take at least minBytes each: negative or past the data is damage.
    size_t Count(int32_t n, size_t minBytes) {
        if (n < 0) {
            Fail("negative count " + std::to_string(n));
        }
        if (static_cast<uint64_t>(n) * minBytes > Remaining()) {
            Fail("count " + std::to_string(n) + " runs past the end of the data");
        }
        return static_cast<size_t>(n);
    }

    // Takes bytes from the read's memory budget.
    void Charge(size_t bytes) {
        if (bytes > budget_) {
            Fail("the values take more memory than allowed");
        }
        budget_ -= bytes;
    }

    void Enter() {
        if (++depth_ > kMaxDepth) {
            Fail("values nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
    }
    void Leave() { --depth_; }

    [[noreturn]] void Fail(const std::string& what) const {
        throw RecordReadError(what + " at offset " + std::to_string(pos_));
    }

    // The type table (any size when limitTypes is false) and the string pool.
    // The type table and the string pool. With limitTypes a table of more than 127 entries stops the read
    // before its entries: the result is false and storedCount says how many the file declares.
    bool ReadTables(bool limitTypes, std::vector<TypeEntry>& types, std::vector<std::string>& pool,
                    int32_t& storedCount);

    // A pool index in the width the pool size requires, checked against the pool.
    const std::string& Pooled(const std::vector<std::string>& pool, bool charge = true) {
        uint32_t index = 0;
        if (pool.size() < 256) {
            index = Byte();
        } else if (pool.size() < 65536) {
            index = Byte();
            index |= uint32_t{Byte()} << 8;
        } else {
            index = U32();
        }
        if (index >= pool.size()) {
            Fail("pool index " + std::to_string(index) + " past the pool of " + std::to_string(pool.size()));
        }
        if (charge) {
            Charge(pool[index].size());
        }
        return pool[index];
    }

private:
    void Need(size_t n) const {
        if (n > Remaining()) {
            Fail("data ends early");
        }
    }
    size_t Length() {
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t b = Byte();
            if (shift == 28 && (b & 0xF0) != 0) {
                Fail("bad string length");
            }
            value |= uint32_t{static_cast<uint8_t>(b & 0x7F)} << shift;
            if ((b & 0x80) == 0) {
                if (value > static_cast<uint32_t>(INT32_MAX)) {
                    Fail("bad string length");
                }
                Need(value);
                return value;
            }
        }
        Fail("bad string length");
    }

    std::span<const uint8_t> body_;
    size_t pos_ = 0;
    size_t budget_;
    int depth_ = 0;
};

// Scope of one nesting level.
class RecordDepth {
public:
    explicit RecordDepth(RecordCursor& cursor) : cursor_(cursor) { cursor_.Enter(); }
    ~RecordDepth() { cursor_.Leave(); }
    RecordDepth(const RecordDepth&) = delete;
    RecordDepth& operator=(const RecordDepth&) = delete;

private:
    RecordCursor& cursor_;
};

} // namespace narravel::drama
