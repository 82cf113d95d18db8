// World: cloning and destruction of entities and components.
#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace narravel::platform {

// Copies entity subtrees, and destroys entities and components in two phases. Destroy only marks
// an object and queues its handle; ProcessDestroyQueue later runs the callbacks through TearDown
// and then unlinks and frees through FreeEntity or RemoveComponent. DestroyImmediate runs both
// phases at once without the queue. Freed behaviours leave a null slot in behaviours_, counted in
// behaviourHoles_, so the order_ index of the others stays right during a pass. Clone builds the
// whole copy inactive, remaps its references and activates it last.
Entity* World::Clone(const Entity& source, Entity* parent) {
    if (source.world_ != this || (parent && parent->world_ != this)) {
        Log::Error("World::Clone: \"" + source.name_ + "\" or the new parent belongs to another world");
        return nullptr;
    }
    // The source subtree is listed before anything is made, so cloning into the source itself terminates.
    struct Node {
        const Entity* source;
        size_t parent; // index in nodes; SIZE_MAX for the root
    };
    std::vector<Node> nodes;
    // The lambda takes itself as `self` to recurse. For A with children B and C, where B has child
    // D, nodes becomes A, B, D, C with parents SIZE_MAX, 0, 1, 0, so copies[parent] is already set
    // when a child is made.
    auto list = [&](auto& self, const Entity* e, size_t parentIndex) -> void {
        size_t index = nodes.size();
        nodes.push_back({e, parentIndex});
        for (const Entity* c : e->children_)
            if (!c->IsDestroying()) self(self, c, index);
    };
    list(list, &source, SIZE_MAX); // parent first, children in order: the copies' creation order

    CloneMap map;
    std::vector<Entity*> copies(nodes.size());
    std::vector<Component*> components;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Entity& src = *nodes[i].source;
        Entity* e = CreateEntity(src.name_, i == 0 ? parent : copies[nodes[i].parent]);
        copies[i] = e;
        // The copy stays inactive until complete, so no callback sees half a copy.
        e->activeSelf_ = i == 0 ? false : src.activeSelf_;
        // Both flags are set directly, before any component is attached. Descendants keep their
        // own activeSelf_, because an inactive root is enough to hold the whole copy inactive.
        e->activeInHierarchy_ = false;
        e->layer_ = src.layer_;
        Transform& t = *e->transform_;
        t.localPosition_ = src.transform_->localPosition_;
        t.localEuler_ = src.transform_->localEuler_;
        t.localRotation_ = src.transform_->localRotation_;
        t.localScale_ = src.transform_->localScale_;
        map.Add(&src, e);
        map.Add(src.transform_, e->transform_);
        // Index 0 is the transform, which CreateEntity has already made and whose pose was copied
        // above.
        for (size_t k = 1; k < src.components_.size(); ++k) {
            const Component& c = *src.components_[k];
            if (c.IsDestroying()) continue;
            std::unique_ptr<Component> copy = c.Clone();
            if (!copy) {
                Log::Warning(std::string("World::Clone: a component of type ") + typeid(c).name() + " on \"" +
                             src.Path() + "\" cannot be cloned; the copy goes without it");
                continue;
            }
            Component* attached = e->Attach(std::move(copy));
            if (!attached) continue;
            map.Add(&c, attached);
            components.push_back(attached);
        }
    }
    // Waits until every entity and component is in the map, since a component may refer to
    // something later in the list. Guard keeps one that throws from stopping the rest.
    for (Component* c : components)
        Guard("RemapReferences", &c->GetEntity(), [&] { c->RemapReferences(map); });
    // Brings the finished copy to life if the source's own flag is set; a source that is switched
    // off itself gives an inactive copy.
    copies[0]->SetActive(source.activeSelf_);
    return copies[0];
}

// Marks without calling anything. A later Destroy on any marked part returns early, so just the
// top of a subtree is queued.
void World::MarkSubtreeDestroying(Entity& e) {
    e.MarkDestroying();
    for (auto& c : e.components_)
        c->MarkDestroying();
    for (Entity* child : e.children_)
        MarkSubtreeDestroying(*child);
}

void World::Destroy(Entity* e) {
    if (!e || e->world_ != this || e->IsDestroying()) return;
    MarkSubtreeDestroying(*e);
    destroyQueue_.push_back(e->GetHandle());
}

void World::Destroy(Component* c) {
    if (!c || !c->entity_ || c->entity_->world_ != this || c->IsDestroying()) return;
    // The transform has to stay at components_[0]; Clone and DeleteTree count on that position.
    if (c == c->entity_->transform_) {
        Log::Error("World::Destroy: the transform of \"" + c->entity_->Path() +
                   "\" cannot be destroyed apart from its entity");
        return;
    }
    c->MarkDestroying();
    destroyQueue_.push_back(c->GetHandle());
}

// Does not test IsDestroying, so an entity already waiting in the queue can be torn down here; the
// queue passes over handles that no longer resolve.
void World::DestroyImmediate(Entity* e) {
    if (!e || e->world_ != this) return;
    MarkSubtreeDestroying(*e);
    TearDown(*e);
    FreeEntity(e);
}

void World::DestroyImmediate(Component* c) {
    if (!c || !c->entity_ || c->entity_->world_ != this) return;
    if (c == c->entity_->transform_) {
        Log::Error("World::DestroyImmediate: the transform of \"" + c->entity_->Path() +
                   "\" cannot be destroyed apart from its entity");
        return;
    }
    c->MarkDestroying();
    TearDown(*c);
    RemoveComponent(*c);
}

void World::FlushDestroyed() {
    if (step_ != Step::None) {
        Log::Warning("World::FlushDestroyed: called from inside a frame; the frame's end does it");
        return;
    }
    // While this is set, a FlushDestroyed call from a callback is refused, so the queue is never
    // walked and cleared by a nested pass.
    step_ = Step::Destroy;
    ProcessDestroyQueue();
    step_ = Step::None;
    CompactBehaviours();
}

void World::ProcessDestroyQueue() {
    // Index loop: OnDisable / OnDestroy may destroy more, which joins this pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = Object::Resolve(destroyQueue_[i]);
        if (!o) continue;
        if (auto* e = dynamic_cast<Entity*>(o)) {
            TearDown(*e);
            FreeEntity(e);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            TearDown(*c);
            RemoveComponent(*c);
        }
    }
    // Cleared only after the loop, when entries added by callbacks have been handled too.
    destroyQueue_.clear();
}

void World::TearDown(Entity& e) {
    // Indexed, because a callback that attaches a component may reallocate the vector.
    for (size_t i = 0; i < e.components_.size(); ++i)
        TearDown(*e.components_[i]);
    // Walks a copy, since callbacks may change children_ meanwhile.
    std::vector<Entity*> children = e.children_;
    for (Entity* c : children)
        if (c->parent_ == &e) TearDown(*c);
}

void World::TearDown(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    b->StopAllRoutines();
    DisableBehaviour(*b);
    // A behaviour that never awoke gets no OnDestroy.
    if (b->awake_) {
        b->awake_ = false; // OnDestroy once; nothing re-enables it
        Guard("OnDestroy", &b->GetEntity(), [&] { b->OnDestroy(); });
    }
}

void World::RemoveComponent(Component& c) {
    Entity& e = *c.entity_;
    auto it = std::find_if(e.components_.begin(), e.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it == e.components_.end()) return;
    // Ownership leaves the list before the destructor runs, so the list never holds a
    // half-destroyed component. `c` dangles after the reset below.
    std::unique_ptr<Component> owned = std::move(*it);
    e.components_.erase(it);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        behaviours_[b->order_] = nullptr;
        ++behaviourHoles_;
    }
    owned.reset();
}

void World::FreeEntity(Entity* e) {
    // Just the top entity is unlinked from its parent or from the roots; DeleteTree disposes of
    // everything below it.
    std::vector<Entity*>& list = e->parent_ ? e->parent_->children_ : roots_;
    auto it = std::find(list.begin(), list.end(), e);
    if (it != list.end()) list.erase(it);
    e->parent_ = nullptr;
    DeleteTree(e);
}

void World::DeleteTree(Entity* e) {
    // The recursive call does not touch this list, so the loop stays valid; the dangling pointers
    // are cleared right after.
    for (Entity* c : e->children_)
        DeleteTree(c);
    e->children_.clear();
    // Last added first; the transform (index 0) goes last.
    while (!e->components_.empty()) {
        std::unique_ptr<Component> c = std::move(e->components_.back());
        e->components_.pop_back();
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            behaviours_[b->order_] = nullptr;
            ++behaviourHoles_;
            // Catches routines that OnDisable or OnDestroy started after TearDown had stopped the
            // earlier ones.
            b->StopAllRoutines();
        }
        c.reset();
    }
    e->transform_ = nullptr;
    --entityCount_;
    delete e;
}

} // namespace narravel::platform
