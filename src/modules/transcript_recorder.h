#pragma once
// TranscriptRecorder: the backlog of lines the reader has seen in the current episode.
//
// An engine module that the app creates when a drama is played (not a scene component): register it with
// Engine::RegisterModule(recorder, true, 0), Load the episode's file, and Save at the story's save points.
// Every Text command whose start time the story reaches adds "speaker: text" (variables substituted) to
// the lines of the playing command list; the next preparation of a list (Preload) commits them, and Save
// writes only what is committed, so a save never holds lines of a list the reader has not finished.
//
// The transcript is UTF-8 text, one line per recorded line, each ended by "\n" (on every platform, so the
// files are the same everywhere). With `wrapLines` the tags are stripped and each line is wrapped to
// `lineWidth` UTF-16 units (Japanese text box). Files are stored through FileStore, whose path rules keep
// them inside the store's folder. Main thread only.
#include <memory>
#include <string>

#include "engine/engine_module.h"
#include "platform/core/lifetime.h"

namespace narravel::player {

class TranscriptRecorder : public EngineModule {
public:
    static constexpr int lineWidth = 18;
    static constexpr char LineTerminator = '\n';

    TranscriptRecorder() = default;

    // Takes the file at path as the committed transcript (empty when there is none or it is unreadable);
    // recorded lines not yet committed stay.
    void Load(const std::string& path);
    // Writes the committed transcript to the loaded path. False, with a logged warning, when it was not
    // stored (no path, refused path, or a failed write); the previous file then stays as it was.
    bool Save();
    void Clear();
    // Committed lines, then the lines recorded since.
    std::string GetText() const;

    // EngineModule.
    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;

    bool wrapLines = false;
    const std::string& Path() const { return path; }

private:
    void RecordLine(const std::string& speaker, const std::string& text, bool disableTyping);

    std::string committed;
    std::string pending;
    std::string path;
    std::string lastText;
    bool hasLastText = false;
    platform::Lifetime lifetime_; // last: the timeline's events do nothing once the recorder is gone
};

} // namespace narravel::player
