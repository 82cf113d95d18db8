#pragma once
// Entity: a named engine object in a world's hierarchy. It has an active flag (its own and the effective
// one, "in hierarchy"), a render layer, a parent and ordered children, a transform and further components.
// The world owns entities (World::CreateEntity, World::Clone); refer to them by pointer while you know they
// live, else by `Ref<Entity>` / handle.
//
// - Active: an entity is active in the hierarchy when it and all its ancestors are active. Becoming active
//   in the hierarchy awakes (once) and enables its behaviours, inactive disables them and stops their
//   routines; both walk the subtree parent first, components in the order they were added.
// - AddComponent<T>(args...) constructs T and attaches it; on an entity active in the hierarchy a behaviour
//   gets Awake and (when enabled) OnEnable inside the call, otherwise when the entity first becomes active.
// - GetComponent* skip components whose destruction is pending.
// - Paths: `Find("a/b/c")` walks children by name, first match in child order; an empty segment is invalid.
// - Parenting keeps the local position, rotation and scale by default (`keepWorld = true` keeps the world
//   pose instead). Cycles are refused with an error.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace narravel::platform {

class Behaviour;
class Transform;
class World;

class Entity final : public Object {
public:
    ~Entity() override;

    World& GetWorld() const { return *world_; }
    Transform& GetTransform() const { return *transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "root/child/this" from the top of the hierarchy.
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Hierarchy.
    Entity* Parent() const { return parent_; }
    // Returns false (and logs) when the new parent is this entity, a descendant, or in another world.
    bool SetParent(Entity* parent, bool keepWorld = false);
    size_t ChildCount() const { return children_.size(); }
    Entity* Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Entity*>& Children() const { return children_; }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    bool IsChildOf(const Entity* ancestor) const; // true for the entity itself too
    Entity* Find(std::string_view path) const;

    // Components.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        return static_cast<T*>(Attach(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This entity first, then descendants depth first; inactive entities are skipped unless asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const Entity& e) {
            found = e.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const Entity& e) {
            for (auto& c : e.components_)
                if (!c->IsDestroying())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    // This entity first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (T* t = e->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Destroys the entity and its subtree at the end of the frame (see World::Destroy).
    void Destroy();

    bool CanRunRoutines() const override { return !IsDestroying() && activeInHierarchy_; }

private:
    Entity(World& world, std::string name);
    // The attached component, or null (and it is deleted) when it cannot be attached (a second transform).
    Component* Attach(std::unique_ptr<Component> component);
    // Calls visit(entity) depth first while it returns true.
    template <class F> bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Entity* child : children_)
            if (!child->VisitSubtree(includeInactive, visit)) return false;
        return true;
    }
    void UpdateActiveInHierarchy();

    World* world_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int layer_ = 0;
    Entity* parent_ = nullptr;
    std::vector<Entity*> children_;
    std::vector<std::unique_ptr<Component>> components_; // [0] is the transform
    Transform* transform_ = nullptr;
    friend class World;
};

template <class T> T* Component::GetComponent() const { return entity_->GetComponent<T>(); }

} // namespace narravel::platform

#include "platform/core/transform.h"
