// Untyped value trees back to record bodies, numbered as the typed writer numbers the records they hold.
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "drama/record_writer.h"

namespace narravel::drama {
namespace {

// The root is at depth 0, so a value at depth 256 still passes and one at 257 throws. Both passes
// recurse, and this bounds them.
constexpr int kMaxDepth = 256;

// Unwinds the whole count pass from any depth; Run catches it and gives nullopt, while
// RecordWriteError goes on to the caller.
struct TooManyTypes {};

// Works in two passes over one tree: Count collects the types and string counts, then Put writes
// the values. The tables stand before the values in the output, so they must be complete first.
// Strings are kept as views into the tree, which must stay alive and unchanged during Run. An
// instance serves one Run, since nothing is reset afterwards.
class TreeBodyWriter {
public:
    explicit TreeBodyWriter(const WriteOptions& options) : options_(options) {}

    std::optional<std::vector<uint8_t>> Run(const RecordTree& root) {
        try {
            Count(root, 0);
        } catch (const TooManyTypes&) {
            return std::nullopt;
        }
        // Only strings met at least twice are pooled, numbered by first appearance. For a, b, a,
        // c, c the pool is a = 0, c = 1, and b is written inline.
        for (std::string_view s : firstSeen_) {
            Slot& slot = strings_[s];
            if (slot.count > 1) {
                slot.poolIndex = static_cast<int64_t>(pool_.size());
                pool_.push_back(s);
            }
        }
        PutU32(static_cast<uint32_t>(types_.size()));
        for (const Type& t : types_) {
            PutString(t.name);
            // One byte is enough because TypeIndex has already thrown for a type with too many
            // members.
            out_.push_back(static_cast<uint8_t>(t.members.size()));
            for (const std::string& m : t.members)
                PutString(m);
        }
        PutU32(static_cast<uint32_t>(pool_.size()));
        for (std::string_view s : pool_)
            PutString(s);
        Put(root, 0);
        // out_ is a member, so without the explicit move the whole buffer would be copied into the
        // result.
        return std::move(out_);
    }

private:
    struct Slot {
        uint32_t count = 0;
        // Stays -1 for a string that is not pooled, which PutText takes as the sign to write it
        // inline.
        int64_t poolIndex = -1;
    };
    struct Type {
        std::string name;
        std::vector<std::string> members;
    };

    static void CheckDepth(int depth) {
        if (depth > kMaxDepth)
            throw RecordWriteError("BinarySerializer: values nested deeper than " + std::to_string(kMaxDepth) +
                                   " levels");
    }

    // The view points into the object's own field. Objects without "$type" give an empty name and
    // so share one table entry.
    static std::string_view TypeName(const RecordTree& object) {
        const RecordTree* type = object.Find("$type");
        return type ? std::string_view(type->text) : std::string_view();
    }

    // Finds or adds the object's entry in the type table. Values are later written without names,
    // so objects of one type must list the same members in the same order: a, b followed by b, a
    // throws.
    uint8_t TypeIndex(const RecordTree& object) {
        const std::string name(TypeName(object));
        std::vector<std::string> members;
        for (const auto& [field, value] : object.fields)
            if (field != "$type") members.push_back(field);
        if (const auto it = typeIndex_.find(name); it != typeIndex_.end()) {
            if (types_[it->second].members != members)
                throw RecordWriteError("objects of " + name + " list different members");
            return it->second;
        }
        // Checked only for a new name, so a full table still accepts further objects of the types
        // it holds. The limit also keeps the index within the uint8_t below.
        if (types_.size() >= static_cast<size_t>(kMaxRecordTypes)) throw TooManyTypes{};
        if (members.size() > static_cast<size_t>(kMaxRecordMembers))
            throw RecordWriteError("BinarySerializer: " + name + " has more than 255 members");
        const auto index = static_cast<uint8_t>(types_.size());
        typeIndex_.emplace(name, index);
        types_.push_back({name, std::move(members)});
        return index;
    }

    void CountString(std::string_view s) {
        if (strings_[s].count++ == 0) firstSeen_.push_back(s);
    }

    // Adds the object's type before its children's types, then visits declared members in registry
    // order and the rest in stored order. This affects numbering only, as Put writes in stored
    // order: with fields b, a and declared order a, b, new strings in a get the lower pool
    // indices.
    void CountObject(const RecordTree& object, int depth) {
        TypeIndex(object);
        const RecordRegistry& registry = options_.registry ? *options_.registry : RecordRegistry::Global();
        const RecordInfo* info = registry.FindByName(std::string(TypeName(object)));
        // Marks the fields already visited, so the last loop does not count them again; a string
        // counted twice for one use would be pooled needlessly.
        std::vector<bool> counted(object.fields.size(), false);
        if (info) {
            for (const MemberInfo& m : info->Members()) {
                for (size_t i = 0; i < object.fields.size(); ++i) {
                    if (!counted[i] && object.fields[i].first == m.name) {
                        counted[i] = true;
                        Count(object.fields[i].second, depth + 1);
                        break;
                    }
                }
            }
        }
        for (size_t i = 0; i < object.fields.size(); ++i)
            if (!counted[i] && object.fields[i].first != "$type") Count(object.fields[i].second, depth + 1);
    }

    // Dictionary keys are counted like values, so a string used once as a key and once as a value
    // is pooled. Numbers and nulls leave nothing to collect.
    void Count(const RecordTree& tree, int depth) {
        CheckDepth(depth);
        switch (tree.kind) {
        case RecordTree::Kind::String:
            CountString(tree.text);
            break;
        case RecordTree::Kind::List:
            for (const RecordTree& item : tree.items)
                Count(item, depth + 1);
            break;
        case RecordTree::Kind::Dictionary:
            for (const auto& [key, value] : tree.entries) {
                Count(key, depth + 1);
                Count(value, depth + 1);
            }
            break;
        case RecordTree::Kind::Object:
            CountObject(tree, depth);
            break;
        default:
            break;
        }
    }

    // Lowest byte first whatever the host's byte order: 258 becomes 02 01 00 00.
    void PutU32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The length goes first in groups of seven bits, lowest group first, with the high bit set
    // while more follow: 300 becomes AC 02. The loop body runs at least once, so an empty string
    // still writes a zero byte.
    void PutString(std::string_view s) {
        uint64_t n = s.size();
        do {
            const auto b = static_cast<uint8_t>(n & 0x7F);
            n >>= 7;
            out_.push_back(n ? static_cast<uint8_t>(b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void PutText(std::string_view s) {
        const auto it = strings_.find(s);
        if (it == strings_.end() || it->second.poolIndex < 0) {
            out_.push_back(static_cast<uint8_t>(ValueCode::String));
            PutString(s);
            return;
        }
        const auto index = static_cast<uint32_t>(it->second.poolIndex);
        out_.push_back(static_cast<uint8_t>(ValueCode::PooledString));
        // The index width depends on the pool's size, not on the index itself. With 255 strings
        // each index takes one byte; with 256, even index 0 takes two.
        if (pool_.size() < 256) {
            out_.push_back(static_cast<uint8_t>(index));
        } else if (pool_.size() < 65536) {
            out_.push_back(static_cast<uint8_t>(index));
            out_.push_back(static_cast<uint8_t>(index >> 8));
        } else {
            PutU32(index);
        }
    }

    void Put(const RecordTree& tree, int depth) {
        CheckDepth(depth);
        switch (tree.kind) {
        case RecordTree::Kind::Null:
            out_.push_back(static_cast<uint8_t>(ValueCode::Null));
            break;
        case RecordTree::Kind::Int:
            out_.push_back(static_cast<uint8_t>(ValueCode::Int));
            PutU32(static_cast<uint32_t>(tree.intValue));
            break;
        case RecordTree::Kind::Float: {
            uint32_t bits = 0;
            // Copies the bit pattern, so negative zero and NaN payloads are kept.
            std::memcpy(&bits, &tree.floatValue, sizeof bits);
            out_.push_back(static_cast<uint8_t>(ValueCode::Float));
            PutU32(bits);
            break;
        }
        case RecordTree::Kind::String:
            PutText(tree.text);
            break;
        case RecordTree::Kind::List:
            out_.push_back(static_cast<uint8_t>(ValueCode::List));
            PutU32(static_cast<uint32_t>(tree.items.size()));
            for (const RecordTree& item : tree.items)
                Put(item, depth + 1);
            break;
        case RecordTree::Kind::Dictionary:
            out_.push_back(static_cast<uint8_t>(ValueCode::Dictionary));
            PutU32(static_cast<uint32_t>(tree.entries.size()));
            for (const auto& [key, value] : tree.entries) {
                Put(key, depth + 1);
                Put(value, depth + 1);
            }
            break;
        case RecordTree::Kind::Object:
            // The type index itself serves as the value code. The lookup cannot miss, because the
            // count pass entered each object's type.
            out_.push_back(typeIndex_.at(std::string(TypeName(tree))));
            for (const auto& [field, value] : tree.fields)
                if (field != "$type") Put(value, depth + 1);
            break;
        }
    }

    // Held by reference, so the options must outlive the writer.
    const WriteOptions& options_;
    std::vector<Type> types_;
    std::unordered_map<std::string, uint8_t> typeIndex_;
    std::unordered_map<std::string_view, Slot> strings_;
    std::vector<std::string_view> firstSeen_;
    std::vector<std::string_view> pool_;
    std::vector<uint8_t> out_;
};

} // namespace

// Gives nullopt only for too many types; too deep nesting and conflicting member lists throw
// RecordWriteError.
std::optional<std::vector<uint8_t>> RecordWriter::WriteTreeBody(const RecordTree& tree, const WriteOptions& options) {
    return TreeBodyWriter(options).Run(tree);
}

} // namespace narravel::drama
