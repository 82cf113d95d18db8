#pragma once
// RecordTree: a record file read without record types (the untyped RecordSerializer::Deserialize).
// An object is a list of (member name, value) pairs whose first pair is "$type" with the stored full name.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace narravel::drama {

struct RecordTree {
    enum class Kind { Null, Int, Float, String, List, Dictionary, Object };

    Kind kind = Kind::Null;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string text;                                       // String
    std::vector<RecordTree> items;                          // List
    std::vector<std::pair<RecordTree, RecordTree>> entries; // Dictionary: key, value
    std::vector<std::pair<std::string, RecordTree>> fields; // Object: "$type" first, then the members

    // Declared here and defined below the type: a member that holds pairs of the type itself may only be
    // instantiated once the type is complete (clang with libstdc++ refuses otherwise).
    RecordTree();
    RecordTree(const RecordTree&);
    RecordTree(RecordTree&&) noexcept;
    RecordTree& operator=(const RecordTree&);
    RecordTree& operator=(RecordTree&&) noexcept;
    ~RecordTree();

    bool IsNull() const { return kind == Kind::Null; }
    // The value of an object's member (or "$type"), or null when absent.
    const RecordTree* Find(std::string_view name) const {
        for (const auto& [key, value] : fields) {
            if (key == name) {
                return &value;
            }
        }
        return nullptr;
    }
};

inline RecordTree::RecordTree() = default;
inline RecordTree::RecordTree(const RecordTree&) = default;
inline RecordTree::RecordTree(RecordTree&&) noexcept = default;
inline RecordTree& RecordTree::operator=(const RecordTree&) = default;
inline RecordTree& RecordTree::operator=(RecordTree&&) noexcept = default;
inline RecordTree::~RecordTree() = default;

} // namespace narravel::drama
