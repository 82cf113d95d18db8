// Live description update: SetDescriptions replaces the scene's description table and brings the objects
// that exist up to date without restarting the chapter. Changes that only move, scale or re-select nodes of
// transform, variants and anchor descriptions are applied to the live nodes in place; any other change
// rebuilds that object's tree once the assets the new description needs have loaded, with the engine
// paused while it waits. The caller's callback runs exactly once, also when the update fails half-way.
#include <exception>
#include <stdexcept>

#include "drama/record_json.h"
#include "engine/engine.h"
#include "platform/core/log.h"
#include "resources/asset_batch_loader.h"
#include "scene/anchor_node.h"
#include "scene/scene_2d.h"
#include "scene/scene_registered_types.h"
#include "scene/variants_node.h"

namespace narravel::player {

using scene2dnodes::AnchorNode;
using scene2dnodes::GroupNode;
using scene2dnodes::TransformNode;
using scene2dnodes::VariantsNode;

struct Scene2D::LiveUpdate {
    struct Rebuild {
        std::string objectId;
        const SceneObject* object; // identity only: the object must still be the one found
        NodeDescriptionPtr description;
    };
    std::vector<Rebuild> rebuilds;
    bool wasPlaying = false;
    bool finished = false;
    std::function<void()> onFinish;

    void Finish() {
        if (finished) return;
        finished = true;
        if (wasPlaying) Engine::SetPaused(false);
        if (auto callback = std::move(onFinish)) callback();
    }
};

void Scene2D::SetDescriptionsImpl(const std::optional<NodeList>& descriptions, std::function<void()> onDone) {
    if (descriptions) {
        auto table = std::make_shared<DescriptionTable>();
        for (const NodeDescriptionPtr& d : *descriptions) {
            if (!d || d->id.empty()) continue;
            (*table)[d->id] = d;
        }
        descriptions_ = std::move(table);
    } else {
        descriptions_.reset();
    }
    if (objects_ && !objects_->empty()) {
        LiveUpdateDescriptions(std::move(onDone));
        return;
    }
    // No node refers to a name id any more, so the table can start afresh.
    ClearNameTable();
    if (onDone) onDone();
}

void Scene2D::LiveUpdateDescriptions(std::function<void()> onFinish) {
    auto update = std::make_shared<LiveUpdate>();
    update->onFinish = std::move(onFinish);
    try {
        if (objects_) {
            for (auto& [id, object] : *objects_) {
                const NodeDescriptionPtr old = object->description;
                NodeDescriptionPtr replacement = old ? GetDescription(old->id) : nullptr;
                if (!replacement) continue;
                SceneGraph::Node* node = object->root ? object->root->FindChild(replacement->id) : nullptr;
                if (PartialUpdate(node, old, replacement))
                    object->description = replacement;
                else
                    update->rebuilds.push_back({id, object.get(), replacement});
            }
        }
        if (update->rebuilds.empty()) {
            update->Finish();
            return;
        }
        update->wasPlaying = !Engine::IsPaused();
        if (update->wasPlaying) Engine::SetPaused(true);

        std::shared_ptr<AssetBatchLoader> loader = LastBatch();
        if (!loader) throw std::runtime_error("no asset batch to load the new descriptions through");
        for (const LiveUpdate::Rebuild& r : update->rebuilds) {
            // Request what every variable state of the object's script can select.
            Variables variables;
            std::set<int> scratch;
            PreloadTree(loader.get(), scratch, r.description, variables);
            for (const auto& setVars : r.object->setVars) {
                if (!setVars) continue;
                for (const auto& [name, value] : setVars->variables)
                    variables[name] = value;
                PreloadTree(loader.get(), scratch, r.description, variables);
            }
        }
        // The batch holds this callback until it runs, so the callback holds the batch only weakly.
        loader->Load([this, alive = lifetime_.Watcher(), update, weakLoader = std::weak_ptr(loader)] {
            auto batch = weakLoader.lock();
            if (alive && batch) {
                try {
                    for (const LiveUpdate::Rebuild& r : update->rebuilds) {
                        SceneObject* object = GetObject(r.objectId);
                        // Released or replaced while the assets loaded: nothing of it to rebuild.
                        if (object != r.object || !object->root) continue;
                        object->description = r.description;
                        const bool wasActive = object->root->IsActive();
                        object->root->Release();
                        object->root->SetActive(wasActive);
                        BuildTree(batch.get(), r.description, object->root, object->variables);
                        UpdateZORder(object->root, objectZSpacing);
                        ApplyColor(*object);
                    }
                } catch (const std::exception& e) {
                    platform::Log::Error(std::string("Unable to rebuild scene objects: ") + e.what());
                } catch (...) {
                    platform::Log::Error("Unable to rebuild scene objects");
                }
            }
            update->Finish();
        });
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Unable to update scene descriptions: ") + e.what());
        update->Finish();
    } catch (...) {
        platform::Log::Error("Unable to update scene descriptions");
        update->Finish();
    }
}

namespace {

// Exactly the kind, not a kind derived from it whose extra fields the in-place walk would not compare.
template <class D> const D* Exactly(const SceneGraph::NodeDescriptionPtr& d) {
    return d && typeid(*d) == typeid(D) ? static_cast<const D*>(d.get()) : nullptr;
}

SceneGraph::Node* ChildOf(SceneGraph::Node* node, const SceneGraph::NodeDescriptionPtr& description) {
    auto* group = dynamic_cast<GroupNode*>(node);
    return group && description ? group->FindChild(description->id) : nullptr;
}

} // namespace

bool Scene2D::PartialUpdate(SceneGraph::Node* node, const NodeDescriptionPtr& oldDescription,
                            const NodeDescriptionPtr& newDescription) {
    if (!newDescription || !oldDescription || oldDescription->id != newDescription->id) return false;

    if (auto* o = Exactly<TransformNode::Description>(oldDescription)) {
        if (auto* n = Exactly<TransformNode::Description>(newDescription)) {
            if (o->children.size() != n->children.size()) return false;
            if (auto* group = dynamic_cast<GroupNode*>(node)) {
                if (o->x != n->x) group->SetPositionX(n->x);
                if (o->y != n->y) group->SetPositionY(n->y);
                if (o->scale != n->scale) group->SetScaleY(n->scale);
            }
            for (size_t i = 0; i < n->children.size(); ++i)
                if (!PartialUpdate(ChildOf(node, n->children[i]), o->children[i], n->children[i])) return false;
            return true;
        }
    }
    if (auto* o = Exactly<VariantsNode::Description>(oldDescription)) {
        if (auto* n = Exactly<VariantsNode::Description>(newDescription)) {
            if (o->name != n->name || o->values.size() != n->values.size()) return false;
            for (const auto& [key, value] : n->values) {
                auto old = o->values.find(key);
                if (old == o->values.end()) return false;
                if (!PartialUpdate(ChildOf(node, value), old->second, value)) return false;
            }
            return true;
        }
    }
    if (auto* o = Exactly<AnchorNode::Description>(oldDescription)) {
        if (auto* n = Exactly<AnchorNode::Description>(newDescription)) {
            if (o->layer != n->layer) return false;
            if (auto* anchor = dynamic_cast<AnchorNode::Node*>(node)) {
                if (o->x != n->x) anchor->SetPositionX(n->x);
                if (o->y != n->y) anchor->SetPositionY(n->y);
                if (o->scale != n->scale) anchor->SetScaleY(n->scale);
            }
            return true;
        }
    }
    return IsEqual(oldDescription, newDescription);
}

bool Scene2D::IsEqual(const NodeDescriptionPtr& a, const NodeDescriptionPtr& b) {
    if (!a || !b || typeid(*a) != typeid(*b)) return false;
    if (a == b) return true;
    try {
        RegisterSceneRecords();
        return drama::RecordJson::ToJson(*a).dump() == drama::RecordJson::ToJson(*b).dump();
    } catch (const std::exception&) {
        // A kind the record registry cannot write cannot be compared: rebuild it to be safe.
        return false;
    }
}

} // namespace narravel::player
