/*
 * Builds a small world for scene graph tests and takes it down again. AddObject wraps a
 * description in a SceneObject and passes it to Rebuild, which has the graph build the node tree.
 * A new quad comes from QuadKind::Create, which hangs a mesh entity under the named layer and
 * returns a QuadLeaf that later destroys that entity. SceneGraph keeps its scene size and
 * registered factories in statics, so SetUp resets them before filling them in and TearDown resets
 * them again.
 */
#include "scene_test_support.h"

#include "platform/core/entity.h"
#include "platform/gfx/material.h"
#include "platform/gfx/shader.h"
#include "platform/gfx_test_support.h"
#include "scene/quad_mesh_builder.h"

namespace narravel::test {

using namespace player;
using namespace player::scene2dnodes;

QuadLeaf::QuadLeaf(GroupNode* parent, platform::Entity* entity, std::string layer)
    : SceneGraph::Node(entity->Name()), entity_(entity), layer_(std::move(layer)) {
    parent->AddChild(this);
}

QuadLeaf::~QuadLeaf() {
    // After Release has reset entity_ there is nothing left to destroy here, so the entity is not
    // destroyed twice.
    if (auto* e = entity_.Get()) e->Destroy();
}

void QuadLeaf::SetDepth(float z) {
    if (auto* e = entity_.Get()) {
        auto p = e->GetTransform().LocalPosition();
        e->GetTransform().SetLocalPosition({p.x, p.y, z});
    }
}

void QuadLeaf::SetActive(bool active) {
    if (auto* e = entity_.Get()) e->SetActive(active);
}

bool QuadLeaf::GetBounds(platform::Bounds& box) {
    auto* e = entity_.Get();
    if (!e) return SceneGraph::Node::GetBounds(box);
    // box is filled in for an inactive quad too; the return value tells whether it counts.
    box = e->GetComponent<platform::MeshRenderer>()->WorldBounds();
    return e->ActiveInHierarchy();
}

void QuadLeaf::Release() {
    if (auto* e = entity_.Get()) {
        e->SetActive(false);
        e->Destroy();
    }
    entity_.Reset();
}

SceneGraph::Node* QuadKind::Create(AssetSource*, const NodeDescriptionPtr& description, GroupNode* parent) {
    auto* d = dynamic_cast<const QuadDescription*>(description.get());
    if (!d) return nullptr;
    // Throws before the layer object, the counter or an entity is touched, so a refused quad
    // leaves nothing behind.
    if (d->throwOnCreate) throw std::runtime_error("quad refused");
    platform::Transform* layerObject = parent->GetOrAdd(d->layer);
    if (!layerObject) return nullptr;
    ++creates;
    auto* e = layerObject->GetWorld().CreateEntity(d->id, &layerObject->GetEntity());
    e->SetLayer(layerObject->GetEntity().Layer());
    e->AddComponent<platform::MeshFilter>()->mesh = QuadMeshBuilder::CreateQuad(d->width, d->height, {0.5f, 0.5f});
    auto* r = e->AddComponent<platform::MeshRenderer>();
    // Each quad gets a material of its own, so its colour does not spread to other quads.
    auto material = std::make_shared<platform::Material>(platform::Shader::Find("Unlit/Color"));
    material->SetColor("_Color", d->color);
    r->SetSharedMaterial(material);
    return new QuadLeaf(parent, e, d->layer);
}

std::shared_ptr<TransformNode::Description> Group(const std::string& id, std::vector<NodeDescriptionPtr> children,
                                                  float x, float y, float scale) {
    auto d = Named<TransformNode::Description>(id);
    d->children = std::move(children);
    d->x = x;
    d->y = y;
    d->scale = scale;
    return d;
}

std::shared_ptr<QuadDescription> Quad(const std::string& id, const std::string& layer, platform::Color color, float w,
                                      float h) {
    auto d = Named<QuadDescription>(id);
    d->layer = layer;
    d->color = color;
    d->width = w;
    d->height = h;
    return d;
}

void SceneTest::SetUp() {
    device = SharedDevice();
    ASSERT_NE(device, nullptr);
    SceneGraph::ResetStaticsForTesting();
    world.MakeCurrent();
    SceneGraph::sceneWidth = 512;
    SceneGraph::sceneHeight = 512;
    auto* camEntity = world.CreateEntity("main camera");
    camEntity->GetTransform().SetLocalPosition({0, 0, -10});
    camera = camEntity->AddComponent<platform::Camera>();
    camera->orthographicSize = ortho;
    camera->backgroundColor = {0, 0, 0, 1};
    sceneRoot = world.CreateEntity("scene");
    // The rig gets the address of the vector, which is still empty here and is filled just below.
    rig = std::make_unique<ParallaxCameraRig>(&layers);
    for (const char* name : {"back", "front"})
        layers.push_back(std::make_unique<SceneLayer>(name, camera, &sceneRoot->GetTransform()));
    layers[0]->SetDepth(2);
    layers[1]->SetDepth(1);
    kinds = world.CreateEntity("node kinds");
    AddCoreNodeKinds(*kinds);
    SceneGraph::RegisterFactory<QuadDescription>(&quadKind);
}

void SceneTest::TearDown() {
    // Objects go first, then the rig, then the layers that the rig was given; the destroyed
    // entities are flushed last, while the world is still alive.
    for (auto& o : objects)
        o->Release();
    objects.clear();
    // TearDown also runs after a failed assertion in SetUp, when the rig may not exist yet.
    if (rig) rig->Release();
    rig.reset();
    for (auto& l : layers)
        l->Release();
    layers.clear();
    world.FlushDestroyed();
    // Drops the registration of quadKind, which is a member of this fixture and dies with it.
    SceneGraph::ResetStaticsForTesting();
}

SceneObject* SceneTest::AddObject(const std::string& id, NodeDescriptionPtr description,
                                  SceneGraph::Variables variables) {
    auto object = std::make_unique<SceneObject>(id, rig.get());
    object->description = std::move(description);
    object->variables = std::move(variables);
    // Built before it joins the list: if the build throws, objects stays as it was.
    Rebuild(*object);
    objects.push_back(std::move(object));
    return objects.back().get();
}

void SceneTest::Rebuild(SceneObject& object) {
    // Hidden before the build, so that a child the new variables no longer select is not left
    // showing.
    for (const auto& child : object.root->Children())
        child->SetActive(false);
    SceneGraph::BuildTree(nullptr, object.description, object.root, object.variables);
    object.root->SetVariables(object.variables);
}

} // namespace narravel::test
