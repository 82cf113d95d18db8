#include "platform/core/object.h"

#include <cassert>
#include <vector>

namespace narravel::platform {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Process-wide handle table. Slot 0 stays empty so that the zero handle is null.
struct Table {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free;
    size_t live = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

ObjectHandle Register(Object* object) {
    Table& t = GetTable();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = object;
    ++t.live;
    return {index, t.slots[index].generation};
}

void Unregister(ObjectHandle h) {
    Table& t = GetTable();
    assert(h.index < t.slots.size() && t.slots[h.index].generation == h.generation); // registered once
    Slot& s = t.slots[h.index];
    s.object = nullptr;
    // A new generation makes every old handle stale; 0 is skipped so no live handle has generation 0.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(h.index);
    --t.live;
}

} // namespace

Object::Object() : handle_(Register(this)) {}
Object::Object(const Object&) : handle_(Register(this)) {}
Object::~Object() { Unregister(handle_); }

Object* Object::Resolve(ObjectHandle handle) {
    const Table& t = GetTable();
    if (handle.index == 0 || handle.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[handle.index];
    return s.generation == handle.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return GetTable().live; }

} // namespace narravel::platform
