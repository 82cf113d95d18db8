#pragma once
// Test helper: a timeline plus a log of the actions that fired, in order.
#include <memory>
#include <string>
#include <vector>

#include "engine/story_timeline.h"

namespace narravel::player::test {

struct TimelineRecorder {
    std::shared_ptr<StoryTimeline> timeline = std::make_shared<StoryTimeline>();
    std::vector<std::string> fired;

    StoryTimeline::Action Rec(std::string name) {
        return [this, name = std::move(name)](float) { fired.push_back(name); };
    }
    void Event(const std::string& name, float time) { timeline->AddEvent(name, time, Rec(name)); }
    std::vector<std::string> Take() { return std::exchange(fired, {}); }
};

using Names = std::vector<std::string>;

} // namespace narravel::player::test
