/*
 * Keeps a text log of the lines shown, in two buffers: RecordLine adds to pending when a line's
 * timeline event fires, and Preload moves pending to committed. ApplyAll discards what is still
 * pending, so Preload has to run before it if the lines are to be kept. GetText returns both
 * buffers, while Save writes committed alone.
 */
#include "modules/transcript_recorder.h"

#include "drama/commands/ui_commands.h"
#include "drama/file_store.h"
#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "modules/rich_text_revealer.h"
#include "modules/text_layout_util.h"
#include "platform/core/log.h"
#include "platform/text/text_encoding.h"

namespace narravel::player {

void TranscriptRecorder::Load(const std::string& filePath) {
    // Set even when nothing can be read, so a later Save can write to this path.
    path = filePath;
    committed.clear();
    if (auto text = FileStore::ReadText(path); text && !text->empty()) committed += *text;
}

bool TranscriptRecorder::Save() {
    if (path.empty()) {
        platform::Log::Warning("Unable to save transcript: no file was loaded");
        return false;
    }
    if (!FileStore::WriteText(path, committed)) {
        platform::Log::Warning("Unable to save transcript " + path);
        return false;
    }
    return true;
}

// Changes memory only; the file keeps its content until the next Save.
void TranscriptRecorder::Clear() {
    committed.clear();
    pending.clear();
}

std::string TranscriptRecorder::GetText() const { return committed + pending; }

void TranscriptRecorder::SetEnabled(bool) {}

void TranscriptRecorder::Preload(const CommandList&, AssetRequestSink&) {
    committed += pending;
    pending.clear();
}

bool TranscriptRecorder::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource&) {
    auto text = std::dynamic_pointer_cast<commands::ui::Text>(command);
    if (!text) return false;
    // The timeline may outlive this recorder; its events then do nothing.
    timeline.AddEvent(std::nullopt, text->startTime, lifetime_.Guard([this, text](float) {
        RecordLine(text->speaker, text->text, text->disableTyping);
    }));
    // Never claims the command: the content module shows it.
    return false;
}

void TranscriptRecorder::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) { pending.clear(); }

void TranscriptRecorder::UpdateModule(StoryTimeline&, float) {}

void TranscriptRecorder::RecordLine(const std::string& speakerText, const std::string& text, bool disableTyping) {
    // A line shown again at once without typing (the same line after a change of picture) is one line.
    if (disableTyping && hasLastText && text == lastText) return;
    lastText = text;
    hasLastText = true;

    const std::string speaker = Engine::SubstituteVariables(speakerText);
    std::string line = Engine::SubstituteVariables(text);
    // Added before wrapping, so the name takes up width in the first line.
    if (!speaker.empty()) line = speaker + ": " + line;
    if (wrapLines && lineWidth > 0) {
        // WrapText counts every unit and knows no tags, so they are removed first; otherwise a
        // break could fall inside one. Without wrapping, the tags stay in the recorded line.
        const std::u16string plain = RichTextRevealer(platform::Utf8ToUtf16(line)).GetPlainText();
        line = platform::Utf16ToUtf8(TextLayoutUtil::WrapText(plain, lineWidth));
    }
    pending += line;
    pending += LineTerminator;
}

} // namespace narravel::player
