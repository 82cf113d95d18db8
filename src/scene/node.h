#pragma once
// One include for writers of node kinds: the node and description bases (scene_graph.h), the factory
// interface (node_factory.h), the group node every group kind derives from (transform_node.h) and the
// asset interfaces factories request and read assets through.
//
// A leaf kind, in short:
//   struct Description : SceneGraph::NodeDescription { std::string layer; ... };   // registered record
//   Create: transform = parent->GetOrAdd(d.layer); null -> return null; make engine objects under it;
//           `new MyNode(d.id, parent, ...)` whose constructor ends with parent->AddChild(this).
//   SetDepth(z) -> local z of its objects; SetActive -> show/hide them; SetLayerColor(layer, tint, s) only
//   for its own layer (SceneGraph::ColorWithSaturation); Release destroys its objects.
//   The component registers with SceneGraph::RegisterFactory<Description>(this) in OnEnable and
//   unregisters in OnDisable.
#include "resources/asset_request.h"
#include "scene/node_factory.h"
#include "scene/scene_graph.h"
#include "scene/transform_node.h"
