// The quick-time events module: count events and their timing, what a tap is, jumps to the targets, rhythm
// events, and dropping an event at a new preparation.
#include "drama/commands/audio_commands.h"
#include "drama/commands/qte_commands.h"
#include "modules/qte_module.h"
#include "modules/story_fixture.h"
#include "support/log_capture.h"
#include "support/pump.h"

namespace narravel::test {
namespace {

namespace qte = player::commands::qte;
using platform::InputState;
using platform::KeyCode;

// time is how long the event lasts, in seconds; it starts at 0 in its state. The default targets
// are the two states that PlayQuickTime adds.
std::shared_ptr<qte::Count> Count(int count, float time, const std::string& next = "win",
                                  const std::string& fail = "lose") {
    auto c = MakeCommand<qte::Count>("qte", 0);
    c->count = count;
    c->time = time;
    c->nextID = next;
    c->failID = fail;
    return c;
}
// Only the id matters here: it is what Landed reports once the state holding it has been prepared.
player::CommandPtr Marker(const std::string& id, float time = 0) {
    return MakeCommand<player::commands::audio::StopAmbient>(id, time);
}

auto Click(float x, float y) {
    return [x, y](InputState& input) { input.PointerButton(0, true, {x, y}); };
}
auto Space() {
    return [](InputState& input) { input.Key(KeyCode::Space, true); };
}

class QteTest : public StoryFixture {
protected:
    QteTest() : StoryFixture(0.1) {
        module = world.CreateEntity("QTE")->AddComponent<player::QTE>();
        // One frame starts the module before a test plays anything.
        Frame();
    }
    // Runs before the base fixture is destroyed, so the module is gone while world and engine are
    // still there.
    ~QteTest() override { world.DestroyImmediate(&module->GetEntity()); }

    // "after" lies at 5 s in the event's own state, as a target that can be reached without
    // changing state.
    void PlayQuickTime(player::CommandPtr command) {
        Play({{"q", {std::move(command), Marker("after", 5)}}, {"win", {Marker("w")}}, {"lose", {Marker("l")}}});
    }
    // Frames, with the given presses in the frames listed (0 = the first frame after the call).
    void Run(int frames, const std::map<int, std::vector<std::function<void(InputState&)>>>& presses = {}) {
        int frame = 0;
        test::Pump([&](double) {
            // The counter goes up in each frame, with presses or without, so the keys of the map
            // are frame numbers and not positions in a list.
            if (auto it = presses.find(frame++); it != presses.end()) nextPresses = it->second;
            Frame();
        }).Frames(frames);
    }
    // The id prepared last tells where the story is: "qte" during the event, then "w" or "l".
    std::string Landed() const { return prepared.empty() ? "" : prepared.back(); }

    player::QTE* module = nullptr;
};

// Enough taps do not end the event early. In the first case the third tap comes in the third
// frame, yet the event is still running after 10 frames and ends only once its 2 s are over.
TEST_F(QteTest, CountRunsItsWholeTimeThenJumpsToTheResult) {
    struct Case {
        const char* what;
        int count;
        float time;
        std::map<int, std::vector<std::function<void(InputState&)>>> presses;
        std::string landed;
    };
    // Zero is on screen and 100 is not, so the edges behave like pixel positions from 0 to 99. A
    // frame adds at most one tap, so a click and the space key together still leave a count of 2
    // unmet.
    const Case cases[] = {
        {"three taps early, count 3 of 2 s", 3, 2, {{0, {Click(50, 50)}}, {1, {Click(50, 50)}}, {2, {Space()}}}, "w"},
        {"two taps of three", 3, 2, {{0, {Click(50, 50)}}, {4, {Space()}}}, "l"},
        {"count 0 needs nothing", 0, 1, {}, "w"},
        {"time 0, a tap in the first frame", 1, 0, {{0, {Click(50, 50)}}}, "w"},
        {"time 0, no tap", 1, 0, {}, "l"},
        {"off-screen presses are no taps",
         1,
         1,
         {{0, {Click(-1, 50)}}, {2, {Click(100, 50)}}, {4, {Click(50, 100)}}},
         "l"},
        {"the bottom-left corner is on screen", 1, 1, {{3, {Click(0, 0)}}}, "w"},
        {"two taps in one frame count once", 2, 1, {{1, {Click(50, 50), Space()}}}, "l"},
    };
    for (const Case& c : cases) {
        PlayQuickTime(Count(c.count, c.time)); // the event fires as the list starts
        if (c.time >= 2) {
            Run(10, c.presses);
            EXPECT_TRUE(module->activeEvent()) << c.what << ": still running after 1 s";
            EXPECT_EQ(Landed(), "qte") << c.what;
            Run(13);
        } else {
            // The event's length in frames plus three for the jump: 13 frames for 1 s, 3 for 0 s.
            Run(int(c.time * 10) + 3, c.presses);
        }
        EXPECT_FALSE(module->activeEvent()) << c.what;
        EXPECT_EQ(Landed(), c.landed) << c.what;
    }
}

TEST_F(QteTest, AFinishedEventLogsAndJumpsOnceEvenInsideTheSameState) {
    LogCapture log;
    // A count of 0 always succeeds, after 0.2 s. The 20 frames that follow are ten times that,
    // long enough for a second finish to show in the log.
    PlayQuickTime(Count(0, 0.2f, "after"));
    Run(20);
    int finished = 0;
    for (const auto& entry : log.Entries())
        finished += entry.message == "finished! True";
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(module->activeEvent());
    EXPECT_EQ(Landed(), "qte"); // a target in the same state prepares nothing new
}

// Nothing is pressed, and still the story goes to nextID and not to failID.
TEST_F(QteTest, ARythmEventPassesAsASuccess) {
    auto rythm = MakeCommand<qte::Rythm>("qte", 0);
    rythm->nextID = "win";
    rythm->failID = "lose";
    rythm->frames = {"f1.png"};
    PlayQuickTime(rythm);
    Run(4);
    EXPECT_EQ(Landed(), "w");
}

TEST_F(QteTest, ANewPreparationDropsTheEventInProgress) {
    PlayQuickTime(Count(1, 5));
    Run(3);
    ASSERT_TRUE(module->activeEvent());
    player::Engine::Jump(Id("lose"), true);
    Run(2);
    EXPECT_FALSE(module->activeEvent());
    EXPECT_TRUE(module->successTarget().empty());
    // Six seconds outlast the dropped event of 5 s, and the space key would have met its count of
    // 1. Had it lived on, the story would have landed at "w".
    Run(60, {{0, {Space()}}});
    EXPECT_EQ(Landed(), "l");
}

TEST_F(QteTest, ARythmPreloadsItsFramePicturesOnly) {
    auto rythm = MakeCommand<qte::Rythm>("r", 0);
    rythm->frames = {"a.png", "b.png"};
    rythm->bkgImg = "bg.png";
    rythm->markImg = "mark.png";
    std::vector<std::string> asked;
    // Notes the keys and makes no loaders, so nothing is read from disk. A local struct cannot use
    // the variables around it, hence the pointer to the list.
    struct Sink : player::AssetRequestSink {
        std::vector<std::string>* asked;
        void RequestLoader(const player::AssetKey& key, std::type_index, const LoaderFactory&) override {
            asked->push_back(key.front());
        }
        void RetainRecentOfKind(std::type_index, int) override {}
    } sink;
    sink.asked = &asked;
    // The count event in the same list asks for nothing, and neither do the background and marker
    // pictures of the rhythm event.
    module->Preload({rythm, Count(1, 1)}, sink);
    EXPECT_EQ(asked, (std::vector<std::string>{"a.png", "b.png"}));
}

} // namespace
} // namespace narravel::test
