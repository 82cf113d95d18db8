/*
 * Drives the content module frame by frame with no window. Each tick of the world first lets the
 * input hook turn a pending tap or escape into a press, then the engine and the module react, and
 * the recording UI and flow handler keep the calls that a test compares. A test plays a chapter
 * made with the builders, sends taps or frames, and then checks. Engine and module hold static
 * state, so the fixture resets it both before building the scene and after taking it down.
 */
#pragma once
// A story scene for content-module tests: a world on a manual clock with the real Engine and a Content
// module, a recording UI and flow handler installed, and builders for the commands a chapter holds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drama/chapter.h"
#include "drama/chapter_preparation.h"
#include "drama/commands/ui_commands.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "platform/core/entity.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "support/chapter_builder.h"
#include "support/pump.h"
#include "support/recording_content_ui.h"

namespace narravel::test {

namespace cmd {
namespace ui = player::commands::ui;

// Returns the concrete type, not the base pointer, so that a builder can still fill in the fields.
// The id is also the name by which jumps and saves find the command.
template <class T> std::shared_ptr<T> Make(const std::string& id, float time) {
    auto c = std::make_shared<T>();
    c->id = id;
    c->startTime = time;
    return c;
}
// With disableTyping the line is complete at once, so the first tap of a test goes to the wait
// point and is not spent on finishing the line.
inline std::shared_ptr<ui::Text> Text(const std::string& id, float time, const std::string& speaker,
                                      const std::string& text, bool disableTyping = false) {
    auto c = Make<ui::Text>(id, time);
    c->speaker = speaker;
    c->text = text;
    c->disableTyping = disableTyping;
    return c;
}
// An empty next makes a wait point that leads nowhere: a tap there moves the story no further.
inline std::shared_ptr<ui::WaitInput> Wait(const std::string& id, float time, const std::string& next) {
    auto c = Make<ui::WaitInput>(id, time);
    c->nextID = next;
    return c;
}
inline std::shared_ptr<ui::Choice> Choice(const std::string& id, float time, const std::string& text,
                                          const std::string& next, const std::string& condition = "") {
    auto c = Make<ui::Choice>(id, time);
    c->text = text;
    c->nextID = next;
    c->condition = condition;
    return c;
}
inline std::shared_ptr<ui::Popup> Popup(const std::string& id, float time, const std::string& title,
                                        const std::string& text) {
    auto c = Make<ui::Popup>(id, time);
    c->title = title;
    c->text = text;
    return c;
}
// The wording is fixed because tests look at the targets. An empty target closes the popup without
// a jump.
inline std::shared_ptr<ui::PopupYesNo> YesNo(const std::string& id, float time, const std::string& yes,
                                             const std::string& no) {
    auto c = Make<ui::PopupYesNo>(id, time);
    c->title = "Sure?";
    c->text = "Really?";
    c->nextYesID = yes;
    c->nextNoID = no;
    return c;
}
inline std::shared_ptr<ui::Banner> Banner(const std::string& id, float time, const std::string& image,
                                          const std::string& url) {
    auto c = Make<ui::Banner>(id, time);
    c->image = image;
    c->url = url;
    return c;
}
} // namespace cmd

class ContentTest : public ::testing::Test {
protected:
    using Id = player::Engine::Id;
    using States = StateList;

    // The statics are cleared before any component exists, and UI and flow handler are installed
    // before the module is added, so its first frame already finds them.
    ContentTest() : world(std::make_unique<platform::ManualClock>(0.1)) {
        player::Engine::ResetStaticsForTesting();
        player::Content::ResetStaticsForTesting();
        platform::Input::Reset();
        // Taps are sent to (50, 50), the middle of this screen.
        platform::Input::Current().SetScreenSize(100, 100);
        world.SetInputHook([this] {
            auto& input = platform::Input::Current();
            input.BeginFrame();
            // Whatever was pressed last frame is let go first, so taps in consecutive frames are taps.
            if (input.GetMouseButton(0)) input.PointerButton(0, false, {50, 50});
            if (input.GetKey(platform::KeyCode::Escape)) input.Key(platform::KeyCode::Escape, false);
            if (tapNext) input.PointerButton(0, true, {50, 50});
            if (escapeNext) input.Key(platform::KeyCode::Escape, true);
            // Cleared after use, so one call of Tap or Escape gives one press and not one in each
            // later frame.
            tapNext = escapeNext = false;
        });
        engine = world.CreateEntity("Engine")->AddComponent<player::Engine>();
        player::Content::SetUI(&ui);
        player::Content::SetFlowHandler(&flow);
        content = world.CreateEntity("Content")->AddComponent<player::Content>();
        Frame(); // starts the behaviours
    }

    ~ContentTest() override {
        // The module must go while ui and flow still exist. Members are destroyed in reverse
        // order, so both are gone by the time the world itself is destroyed.
        world.DestroyImmediate(&content->GetEntity());
        player::Content::ResetStaticsForTesting();
        player::Engine::ResetStaticsForTesting();
        platform::Input::Reset();
    }

    // Sets the chapter (states in order) and loads its first state.
    void Play(const States& states, const std::function<void()>& beforeLoad = {}) {
        PlayChapter(BuildChapter(states, {.prepared = true}), Id(), beforeLoad);
        Frames(3); // past the two frames after a jump that do not advance
    }

    void Frame(double seconds = 0.1) { world.Tick(seconds); }
    void Frames(int n, double seconds = 0.1) { test::Pump(world).Frames(n, seconds); }
    // Runs just the frame of the press. The release, and whatever the module shows a frame later,
    // need another Frame().
    void Tap() {
        tapNext = true;
        Frame();
    }
    void Escape() {
        escapeNext = true;
        Frame();
    }

    platform::World world;
    RecordingContentUI ui;
    RecordingFlowHandler flow;
    // Both components belong to the world through their entities; these pointers do not own them.
    player::Engine* engine = nullptr;
    player::Content* content = nullptr;
    bool tapNext = false;
    bool escapeNext = false;
};

} // namespace narravel::test
