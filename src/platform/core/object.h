#pragma once
// Object: the base of every engine object (entities and their components). Each object owns a checked
// handle {index, generation} in one process-wide table, so callbacks, timelines and scripts that outlive an
// object can ask whether it still exists instead of dereferencing a dangling pointer.
//
// - The handle {0, 0} is null. A destroyed object's slot gets a new generation, so old handles resolve to
//   nothing ("stale") rather than to whatever reuses the slot.
// - `Ref<T>` is a typed weak reference built on a handle; `Get()` is null once the object is gone.
// - Objects stay resolvable while their destruction is pending (until the end of the frame, see world.h);
//   `IsDestroying()` tells that state.
// Main thread only: the table takes no lock.
#include <cstdint>
#include <functional>

namespace narravel::platform {

struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const ObjectHandle&) const = default;
};

class Object {
public:
    Object();
    // A copy is a new object with a handle of its own (used by component cloning).
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectHandle GetHandle() const { return handle_; }
    // True from a Destroy call until the object is gone.
    bool IsDestroying() const { return destroying_; }

    // The object behind a handle, or null when the handle is null or stale.
    static Object* Resolve(ObjectHandle handle);
    // Number of live objects in the process (for leak checks in tests).
    static size_t LiveCount();

    // Whether routines owned by this object may resume now (behaviours: active, not being destroyed).
    virtual bool CanRunRoutines() const { return !destroying_; }

protected:
    void MarkDestroying() { destroying_ = true; }

private:
    ObjectHandle handle_;
    bool destroying_ = false;
    friend class World;
};

// Typed weak reference. Built from a T*; `Get()` returns null once the object was destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->GetHandle() : ObjectHandle{}) {}

    T* Get() const { return handle_ ? static_cast<T*>(Object::Resolve(handle_)) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectHandle Handle() const { return handle_; }
    void Reset() { handle_ = {}; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }

private:
    ObjectHandle handle_;
};

} // namespace narravel::platform

template <> struct std::hash<narravel::platform::ObjectHandle> {
    size_t operator()(const narravel::platform::ObjectHandle& h) const noexcept {
        return std::hash<uint64_t>()((uint64_t(h.generation) << 32) | h.index);
    }
};
