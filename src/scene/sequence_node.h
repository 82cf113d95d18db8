#pragma once
// SequenceNode: shows its frame children one at a time, like a flip-book. Frame i is shown while the play
// time lies in [start of i, start of i + its delay); a looping sequence wraps its time by the total of the
// delays, a one-shot one shows nothing once past the end and restarts whenever it is shown or hidden.
// Every child starts hidden; each Update re-decides which one is shown. The frame children are not
// updated by the sequence (animated kinds inside it do not advance through it).
#include <memory>
#include <vector>

#include "scene/node_kind.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {

class SequenceNode : public NodeKind<SequenceNode> {
public:
    struct Frame : platform::Record {
        SceneGraph::NodeDescriptionPtr node; // its id names the child shown in this frame
        float delay = 0;                     // seconds the frame is shown
    };

    struct Description : SceneGraph::NodeDescription {
        std::vector<Frame> frames;
        bool loop = true;
        void AddFrame(SceneGraph::NodeDescriptionPtr node, float delay) {
            Frame f;
            f.node = std::move(node);
            f.delay = delay;
            frames.push_back(std::move(f));
        }
    };

    class Node : public GroupNode {
    public:
        // description: shared with the scene's table; its frames are read, not copied.
        Node(std::string name, GroupNode* parent, std::shared_ptr<const Description> description);
        void SetActive(bool active) override;
        void AddChild(SceneGraph::Node* child) override;
        void Update(float dt) override;

        float time() const { return time_; }
        float totalDuration() const { return totalDuration_; }

    protected:
        void OnChildrenChanged() override { applied_ = false; }

    private:
        static constexpr size_t kNoFrame = static_cast<size_t>(-1);
        // The child shown for a frame; final is cleared while the frame's node is not yet known by name.
        SceneGraph::Node* FrameChild(size_t frame, bool& final);

        std::shared_ptr<const Description> description_;
        // The name id of each frame's node, looked up once (names do not change while the node lives):
        // kUnresolved until then, and again while the name is not yet known.
        static constexpr int kUnresolved = -2;
        std::vector<int> frameNameIds_;
        // The frame last shown, its time window and child (compared, never followed); applied_ is cleared
        // whenever the children's flags may have been changed from outside (shown, hidden, children
        // added or removed), so the next update sets them again.
        size_t frame_ = kNoFrame;
        float frameStart_ = 0, frameEnd_ = 0;
        const SceneGraph::Node* shown_ = nullptr;
        bool applied_ = false;
        float time_ = 0;
        float totalDuration_ = 0;
        bool loop_ = true;
    };

    // The node of every frame, in frame order (a description used twice is listed twice).
    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr& description,
                                const SceneGraph::Variables& variables) override;
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
