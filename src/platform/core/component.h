#pragma once
// Component: a piece of an entity (its transform, behaviours, cameras, renderers ...). A component belongs
// to exactly one entity for its whole life; the entity owns it. See entity.h for adding and finding them,
// behaviour.h for the per-frame callbacks, world.h for destruction.
//
// Cloning (World::Clone): each component is copied through the virtual `Clone()`; a type that returns null
// is left out of the copy (with a warning). After the whole subtree is copied, `RemapReferences` runs on
// every copy so that references into the source subtree point at the matching copies; references to objects
// outside the subtree are kept. Implement both with `CloneByCopy` and `CloneMap::Remap`:
//
//     std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
//     void RemapReferences(const CloneMap& map) override { map.Remap(target); map.Remap(targetRef); }
#include <memory>
#include <unordered_map>

#include "platform/core/object.h"

namespace narravel::platform {

class Entity;
class Transform;
class World;
class CloneMap;

class Component : public Object {
public:
    ~Component() override;

    Entity& GetEntity() const { return *entity_; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    template <class T> T* GetComponent() const;

    // Destroys this component at the end of the frame (see World::Destroy).
    void Destroy();

    // A copy of this component for a cloned entity, or null when the type cannot be cloned.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Points references into the cloned subtree at their copies (called on the copy).
    virtual void RemapReferences(const CloneMap&) {}

protected:
    Component() = default;
    // A copy is unattached until the entity that receives it adopts it.
    Component(const Component& other) : Object(other) {}
    // Null only for a copy that no entity has adopted yet.
    Entity* EntityOrNull() const { return entity_; }

    template <class T> static std::unique_ptr<Component> CloneByCopy(const T& self) {
        return std::unique_ptr<Component>(new T(self));
    }

private:
    Entity* entity_ = nullptr;
    friend class Entity;
    friend class World;
};

// Source object -> copy, for one clone operation.
class CloneMap {
public:
    void Add(const Object* source, Object* copy) { map_[source] = copy; }

    // The copy of `source` when it lies in the cloned subtree, else `source` itself.
    template <class T> T* Map(T* source) const {
        if (!source) return nullptr;
        auto it = map_.find(static_cast<const Object*>(source));
        if (it == map_.end()) return source;
        return dynamic_cast<T*>(it->second);
    }
    template <class T> void Remap(T*& pointer) const { pointer = Map(pointer); }
    template <class T> void Remap(Ref<T>& ref) const { ref = Ref<T>(Map(ref.Get())); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

} // namespace narravel::platform
