/*
 * Turns UI commands into timeline events that show lines, choices, popups, banners and chats, and
 * turns the reader's answers back into engine jumps. The Apply handlers only schedule; the Show,
 * Offer, Open and Begin methods do the work when an event fires, and their callbacks lead on
 * through JumpIfReady or MakeChoice. ApplyAll clears the state of the old list and raises two
 * generation counters, which makes callbacks still held by the UI do nothing. UpdateModule then
 * keeps the text box, ready icon, deferred jump and auto mode in step each frame. The UI, flow
 * handler and link opener are shared by the whole process, and the UI and handler may be null.
 */
#include "modules/content_module.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "drama/playback_settings.h"
#include "engine/engine.h"
#include "engine/script_text.h"
#include "engine/story_timeline.h"
#include "platform/core/check.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/text/text_encoding.h"
#include "resources/texture_loader.h"

namespace narravel::player {

namespace {
// The constant exists for its initialiser, which registers the reset function during static
// initialisation.
const bool kContentStatics = platform::Statics::Join("content", [] { Content::ResetStaticsForTesting(); });
} // namespace
namespace ui = commands::ui;
namespace {

// The integer value of an expression's result: optional white space and sign around decimal digits that
// fit 32 bits; anything else is 0.
int ParseAffection(const std::string& value) {
    // Examples: " +12 " gives 12 and "-5" gives -5, while "3.5" stops at the point and gives 0, as
    // does "3000000000", which overflows. The plus sign is removed by hand because from_chars does
    // not accept one.
    std::string_view text = script_text::Trim(value);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
    return result;
}

// With an empty id turned into no value, a set pendingNextId always names a target, and Continue
// needs only one test.
std::optional<std::string> NonEmpty(const std::string& id) {
    if (id.empty()) return std::nullopt;
    return id;
}

} // namespace

// Only the settings are copied. The line on screen, open popups, pending targets and generation
// counters belong to the original's playback, so the copy starts without them and fills its own
// handler table.
Content::Content(const Content& other)
    : Behaviour(other), stopAutoOnInput(other.stopAutoOnInput),
      keepAutoOffAfterInteraction(other.keepAutoOffAfterInteraction), autoMinDelay(other.autoMinDelay),
      autoDelayPerChar(other.autoDelayPerChar), typeAnimation(other.typeAnimation) {
    RegisterCommandHandlers();
}

Content::Content() { RegisterCommandHandlers(); }

Content::~Content() { Engine::UnregisterModule(this); }

std::unique_ptr<platform::Component> Content::Clone() const {
    return std::unique_ptr<platform::Component>(new Content(*this));
}

// --- process-wide sinks -------------------------------------------------------------------------------

void Content::SetUI(ContentUI* contentUI) {
    // A newly installed UI is first brought to a known state, with the text box and ready icon
    // hidden. Null just removes the current one.
    ui = contentUI;
    if (ui) {
        ui->SetTextBoxVisible(false);
        ui->ShowReadyIcon(false);
    }
}

void Content::SetFlowHandler(ContentFlowHandler* handler) { flowHandler = handler; }

// The token's function clears the pointer only if this UI is still the installed one, so letting
// go of an old token does not remove a UI installed after it.
platform::SinkToken Content::InstallUI(ContentUI& contentUI) {
    SetUI(&contentUI);
    return platform::SinkToken("content.ui", [installed = &contentUI] {
        if (ui == installed) ui = nullptr;
    });
}

platform::SinkToken Content::InstallFlowHandler(ContentFlowHandler& handler) {
    SetFlowHandler(&handler);
    return platform::SinkToken("content.flow", [installed = &handler] {
        if (flowHandler == installed) flowHandler = nullptr;
    });
}

// The static pointer does not own the UI, so it has to be cleared before the UI goes; otherwise
// the next update would call into a destroyed object.
ContentUI::~ContentUI() { NARRAVEL_CHECK(Content::GetUI() != this, "a content UI destroyed while installed"); }

ContentFlowHandler::~ContentFlowHandler() {
    NARRAVEL_CHECK(Content::GetFlowHandler() != this, "a flow handler destroyed while installed");
}

void Content::SetUrlOpener(UrlOpener opener) { urlOpener = std::move(opener); }

// Gives the first Content in the engine's module order, or null. A disabled one has unregistered
// itself and is not found.
Content* Content::Current() {
    for (EngineModule* module : Engine::Modules())
        if (auto* content = dynamic_cast<Content*>(module)) return content;
    return nullptr;
}

bool Content::IsOpenableUrl(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false; // something must follow the scheme
        for (size_t i = 0; i < prefix.size(); ++i) {
            const char c = url[i];
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes of 0x80 and above are negative and would count as below
        // 0x20; the cast lets UTF-8 text through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

void Content::ResetStaticsForTesting() {
    ui = nullptr;
    flowHandler = nullptr;
    urlOpener = nullptr;
}

// --- reader controls ----------------------------------------------------------------------------------

void Content::SetAutoMode(bool value) {
    if (value == autoMode) return;
    autoMode = value;
    if (ui) ui->ShowAutoMode(value);
}

void Content::SetContentMode(bool autoModeValue, bool stopAuto, bool keepAutoOff) {
    SetAutoMode(autoModeValue);
    stopAutoOnInput = stopAuto;
    keepAutoOffAfterInteraction = keepAutoOff;
}

void Content::PauseIfReady() {
    if (Engine::IsReady()) SetPaused(true);
}

// The text box is not touched here: UpdateModule hides or shows it on its next run, from paused
// and textShown together.
void Content::SetPaused(bool value) {
    Engine::SetPaused(value);
    if (flowHandler) flowHandler->OnPauseChanged(value);
    paused = value;
}

// Returns whether the tap was used. Each tap does the first thing that applies: resume, finish
// animations and typing, or move on. For a line still being typed before a wait point, the first
// tap completes it and the second jumps to the wait's target.
bool Content::Continue() {
    if (Engine::IsLoading()) return false;
    if (paused) {
        // The tap resumes and moves the story no further; it is not used up, so the handlers after this
        // one (clickable scene objects) still see it.
        SetPaused(false);
        return false;
    }
    if (!Engine::IsReady() || choicesShown || openPopups >= 1) return false;
    // First, so one tap both finishes the block's animations and completes the line.
    const bool moved = Engine::SkipToBlockEnd();
    if (ui && !ui->IsTextComplete()) {
        ui->CompleteText();
        return true;
    }
    if (moved) return true;
    if (!pendingNextId) return false;
    if (flowHandler) flowHandler->OnInput(*pendingNextId);
    // Read again: the handler may have changed it. With no target left the tap leads nowhere (a jump to
    // no id would restart the chapter).
    std::optional<std::string> next = std::move(pendingNextId);
    // A moved-from optional still counts as holding a value, so it is emptied by hand. This
    // happens before the jump, which may run ApplyAll and new events that set a target of their
    // own.
    pendingNextId.reset();
    if (next) Engine::Jump(next, true);
    return true;
}

void Content::MakeChoice(const std::string& commandId, const std::string& nextId, const std::string& purchaseID) {
    if (!Engine::IsReady() || Engine::IsLoading() || nextId.empty()) return;
    if (!Engine::HasCommand(nextId)) {
        // Saving progress at an id the chapter lacks would lose the reader's place; another choice can
        // still be picked.
        platform::Log::Warning("Unable to follow choice " + commandId + ": target " + nextId +
                               " is not in the chapter");
        return;
    }
    if (flowHandler && !flowHandler->OnChoice(commandId, nextId, purchaseID)) return;
    // Asked again because the flow handler has run in between and may have left the engine not
    // ready. The target then waits in deferredJumpId until UpdateModule finds the engine ready.
    if (Engine::IsReady())
        JumpAfterChoice(nextId);
    else
        deferredJumpId = nextId;
}

void Content::JumpAfterChoice(const std::string& targetId) {
    // Remembered before the jump: if ApplyAll runs inside it, the counter moves on, and choices
    // already shown by the new list are not cleared below.
    const uint64_t generation = choiceGeneration;
    Engine::Jump(targetId, true);
    // A state target starts a preparation whose ApplyAll clears the list (already done, and maybe a new
    // list shown, when it completed at once). Any other target leaves the list up with taps blocked, so
    // it is cleared here.
    if (choicesShown && generation == choiceGeneration && !Engine::IsLoading()) {
        choicesShown = false;
        // Makes the callbacks of the removed choices do nothing if the UI still calls them.
        ++choiceGeneration;
        if (ui) ui->ClearQuestions();
    }
}

// A jump that comes while the engine is not ready is dropped, unlike a choice's jump, which is
// kept for later.
void Content::JumpIfReady(const std::string& targetId) {
    if (Engine::IsReady()) Engine::Jump(targetId, true);
}

// --- interactions -------------------------------------------------------------------------------------

void Content::BeginInteraction() {
    // When auto mode is already off, the resume flag is left as it is. With two choices in a row,
    // the first switches auto mode off and notes the resume; the second must not wipe that note.
    if (!autoMode) return;
    SetAutoMode(false);
    resumeAutoAfterInteraction = !keepAutoOffAfterInteraction;
}

void Content::EndInteraction() {
    // After a refused choice the list is still up, so auto mode stays off and the flag is kept for
    // the next pick.
    if (!resumeAutoAfterInteraction || choicesShown) return;
    resumeAutoAfterInteraction = false;
    // Tested again because SetContentMode may have changed the setting while the interaction was
    // open.
    if (!keepAutoOffAfterInteraction) SetAutoMode(true);
}

// Wraps an answer so that it runs at most once, and only while the module lives and no new list
// has been applied. The used flag is shared, because copies of a std::function would otherwise
// each carry their own, and it is set before f runs, so a call from within f does nothing.
ContentUI::Callback Content::Once(std::function<void(Content&)> f) {
    return [self = platform::Ref<Content>(this), generation = popupGeneration, used = std::make_shared<bool>(false),
            f = std::move(f)] {
        Content* c = self.Get();
        if (!c || *used || c->popupGeneration != generation) return;
        *used = true;
        f(*c);
    };
}

void Content::ShowLine(const std::shared_ptr<const ui::Text>& command) {
    textShown = true;
    const std::string speaker = Engine::SubstituteVariables(command->speaker);
    const std::string text = Engine::SubstituteVariables(command->text);
    if (ui) ui->SetText(speaker, text);
    shownSpeaker = speaker;
    shownText = text;
    // The command is kept with its variables unreplaced, so OnVariablesChanged can substitute them
    // again.
    currentText = command;
    if (ui) ui->SetTextBoxVisible(true);
    textBoxShown = true;
    // With a minimum of 2 s and 0.03 s per character, a line of 40 waits 2 s and one of 100 waits
    // 3 s. The length is in UTF-16 units, so a character outside the basic plane counts twice.
    autoTimer = std::max(autoMinDelay, autoDelayPerChar * static_cast<float>(platform::Utf16Length(text)));
    // While the engine is not ready the line appears whole, as it does with typing switched off by
    // the command or the settings.
    if (ui && (command->disableTyping || !Engine::IsReady() || !typeAnimation)) ui->CompleteText();
}

void Content::OfferChoice(const std::shared_ptr<const ui::Choice>& command) {
    if (!ui) return;
    // The condition is evaluated when the event fires, so it sees the variables as they are then.
    // An empty one always offers the choice.
    if (!command->condition.empty() && !Engine::EvaluateCondition(command->condition)) return;
    BeginInteraction();
    // Not once: a choice the flow refused (an unpaid premium choice) may be picked again.
    auto onChoice = [self = platform::Ref<Content>(this), generation = choiceGeneration, command] {
        Content* c = self.Get();
        if (!c || c->choiceGeneration != generation) return;
        c->MakeChoice(command->id, command->nextID, command->purchaseID);
        c->EndInteraction();
    };
    ui->AddQuestion(Engine::SubstituteVariables(command->text), command->purchaseID, std::move(onChoice));
    choicesShown = true;
}

void Content::OpenMessage(const std::shared_ptr<const ui::Popup>& command, const std::string& markerId) {
    BeginInteraction();
    if (!ui) {
        // The UI went away after the list was prepared: go on as if the message had been confirmed.
        JumpIfReady(markerId);
        EndInteraction();
        return;
    }
    // Counted before the UI is called, so an answer given inside ShowMessage finds its popup
    // already in the count.
    ++openPopups;
    // Title and text are shown as written.
    ui->ShowMessage(command->title, command->text, Once([markerId](Content& c) {
                        // Lowered before the jump, which may run ApplyAll at once; that would
                        // otherwise take this popup for open and have the UI close its modals.
                        c.openPopups = std::max(0, c.openPopups - 1);
                        c.JumpIfReady(markerId);
                        c.EndInteraction();
                    }));
}

void Content::OpenYesNo(const std::shared_ptr<const ui::PopupYesNo>& command) {
    if (!ui) return;
    BeginInteraction();
    ++openPopups;
    // One answer only: the two buttons share one once-flag.
    auto onAnswer = [self = platform::Ref<Content>(this), generation = popupGeneration,
                     used = std::make_shared<bool>(false), command](bool yes) {
        Content* c = self.Get();
        if (!c || *used || c->popupGeneration != generation) return;
        *used = true;
        c->openPopups = std::max(0, c->openPopups - 1);
        const std::string& target = yes ? command->nextYesID : command->nextNoID;
        // An answer without a target makes no jump, but its popup is still counted off and auto
        // mode may resume.
        if (!target.empty()) c->JumpIfReady(target);
        c->EndInteraction();
    };
    ui->ShowYesNo(
        command->title, command->text, [onAnswer] { onAnswer(true); }, [onAnswer] { onAnswer(false); });
}

void Content::OpenBanner(const std::shared_ptr<const ui::Banner>& command, std::shared_ptr<platform::Texture> image,
                         const std::string& markerId) {
    BeginInteraction();
    if (!image || !ui) {
        // No picture: as if the banner had been closed at once.
        JumpIfReady(markerId);
        EndInteraction();
        return;
    }
    ++openPopups;
    // Clicking and closing share one used flag and both lead to the marker. The click only adds
    // the attempt to open the link, and a refused link does not hold up the story.
    auto onAnswer = [self = platform::Ref<Content>(this), generation = popupGeneration,
                     used = std::make_shared<bool>(false), command, markerId](bool clicked) {
        Content* c = self.Get();
        if (!c || *used || c->popupGeneration != generation) return;
        *used = true;
        c->openPopups = std::max(0, c->openPopups - 1);
        if (clicked && !command->url.empty()) {
            if (!IsOpenableUrl(command->url))
                platform::Log::Warning("Banner link refused: only http and https addresses are opened");
            else if (urlOpener)
                urlOpener(command->url);
            else
                platform::Log::Warning("Banner link not opened: no link opener is installed");
        }
        c->JumpIfReady(markerId);
        c->EndInteraction();
    };
    ui->ShowBanner(
        std::move(image), [onAnswer] { onAnswer(true); }, [onAnswer] { onAnswer(false); });
}

void Content::BeginAIChat(const std::shared_ptr<const ui::AIChat>& command, const std::string& markerId) {
    // The event can fire again within one list; a chat that has already been started is then
    // passed over by going straight to its marker.
    if (aiChatsRun.contains(command)) {
        JumpIfReady(markerId);
        return;
    }
    aiChatsRun.insert(command);
    BeginInteraction();
    // The expression is evaluated as the chat starts, and a result that is not a whole number is
    // passed on as 0.
    const int affection = ParseAffection(Engine::EvaluateExpression(command->affection));
    auto onDone = Once([markerId](Content& c) {
        c.JumpIfReady(markerId);
        c.EndInteraction();
    });
    if (!flowHandler) {
        // Nobody to chat with: go on as after a finished chat rather than stop the story.
        onDone();
        return;
    }
    flowHandler->StartAIChat(command->id, command->profile, command->type, affection, std::move(onDone));
}

// --- engine module ------------------------------------------------------------------------------------

void Content::SetEnabled(bool enabled) {
    if (EntityOrNull()) GetEntity().SetActive(enabled);
}

void Content::OnEnable() { Engine::RegisterModule<Content>(this, false, -100); }

void Content::OnDisable() { Engine::UnregisterModule(this); }

void Content::Preload(const CommandList& commands, AssetRequestSink& requests) {
    handlers.Preload(*this, commands, requests);
    // Chats are remembered for one list only, so the same command may run again once another list
    // is prepared.
    aiChatsRun.clear();
}

void Content::PreloadBanner(const std::shared_ptr<const ui::Banner>& banner, AssetRequestSink& requests) {
    if (!banner->image.empty()) requests.Request<TextureLoader>(banner->image, {});
}

bool Content::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
    // Without a UI no command here adds an event or closes a block, so the timeline has no stop
    // that nobody could answer.
    if (!ui) return false;
    return handlers.Apply(*this, timeline, command, assets);
}

void Content::RegisterCommandHandlers() {
    handlers.On<ui::Text>(&Content::ApplyText);
    handlers.On<ui::HideText>(&Content::ApplyHideText);
    handlers.On<ui::WaitInput>(&Content::ApplyWaitInput);
    handlers.On<ui::Choice>(&Content::ApplyChoice);
    handlers.On<ui::Popup>(&Content::ApplyPopup);
    handlers.On<ui::PopupYesNo>(&Content::ApplyPopupYesNo);
    handlers.On<ui::Banner>(&Content::ApplyBanner);
    handlers.On<ui::ChapterEnd>(&Content::ApplyChapterEnd);
    handlers.On<ui::JumpToChapter>(&Content::ApplyJumpToChapter);
    handlers.On<ui::EpisodeEnd>(&Content::ApplyEpisodeEnd);
    handlers.On<ui::AIChat>(&Content::ApplyAIChat);
    handlers.OnPreload<ui::Banner>(&Content::PreloadBanner);
}

// Interactions do not open while the engine replays what the reader has already been through.
StoryTimeline::Action Content::Interactive(std::function<void(Content&)> f) {
    // Lines, hides and wait targets are scheduled without this wrapper, so a replay still restores
    // them. The module is looked up when the event fires and may be gone by then.
    return [self = platform::Ref<Content>(this), f = std::move(f)](float) {
        Content* c = self.Get();
        if (c && !Engine::IsReplaying()) f(*c);
    };
}

// An entry right after the interaction's block ends, where the story goes on once it is done. The new
// block starts where the closed one ended, which a longer animation may put after the command's time; the
// timeline drops an entry before its open block's start, so the marker goes to the later of the two.
std::string Content::AddMarker(StoryTimeline& timeline, float at) {
    // Must be called right after PushBlock, because it takes the last block to be the newly opened
    // one. Example: a popup at 2 s whose block runs on to 3500 ms gets its marker at 3.5 s, as
    // 2000 is less than 3500.
    std::string marker = Command::NewId();
    const int32_t blockStart = timeline.GetBlock(timeline.BlockCount() - 1).start;
    if (StoryTimeline::ToMilliseconds(at) < blockStart) {
        at = StoryTimeline::ToSeconds(blockStart);
        // The float seconds may round below the block's millisecond; a few steps up reach it.
        for (int i = 0; i < 64 && StoryTimeline::ToMilliseconds(at) < blockStart; ++i)
            at = std::nextafter(at, std::numeric_limits<float>::infinity());
    }
    // The action is empty: the entry serves only as a target to jump to.
    timeline.AddEvent(marker, at, [](float) {});
    return marker;
}

bool Content::ApplyText(StoryTimeline& timeline, const std::shared_ptr<const ui::Text>& text, AssetSource&) {
    timeline.AddEvent(text->id, text->startTime, [self = platform::Ref<Content>(this), text](float) {
        if (Content* c = self.Get()) c->ShowLine(text);
    });
    return true;
}

bool Content::ApplyHideText(StoryTimeline& timeline, const std::shared_ptr<const ui::HideText>& hide, AssetSource&) {
    timeline.AddEvent(hide->id, hide->startTime, [self = platform::Ref<Content>(this)](float) {
        // Only the flag changes; UpdateModule hides the box. If another line is shown before that,
        // the box stays up without a flicker.
        if (Content* c = self.Get()) c->textShown = false;
    });
    return true;
}

bool Content::ApplyWaitInput(StoryTimeline& timeline, const std::shared_ptr<const ui::WaitInput>& wait, AssetSource&) {
    timeline.AddEvent(wait->id, wait->startTime, [self = platform::Ref<Content>(this), wait](float) {
        // Set when the wait is reached, not when the list is applied, so an earlier tap finds no
        // target to jump to.
        if (Content* c = self.Get()) c->pendingNextId = NonEmpty(wait->nextID);
    });
    timeline.PushBlock();
    return true;
}

bool Content::ApplyChoice(StoryTimeline& timeline, const std::shared_ptr<const ui::Choice>& choice, AssetSource&) {
    // No block is pushed here, so neighbouring choices can share a block and be offered together.
    timeline.AddEvent(choice->id, choice->startTime, Interactive([choice](Content& c) { c.OfferChoice(choice); }));
    return true;
}

bool Content::ApplyPopup(StoryTimeline& timeline, const std::shared_ptr<const ui::Popup>& popup, AssetSource&) {
    // The event needs the marker's id, which exists only after the block has been closed. The
    // shared string is captured empty and filled in below, before the event can use it.
    auto marker = std::make_shared<std::string>();
    timeline.AddEvent(popup->id, popup->startTime,
                      Interactive([popup, marker](Content& c) { c.OpenMessage(popup, *marker); }));
    // Comes after AddEvent, so the popup falls into the block being closed and the marker into the
    // next.
    timeline.PushBlock();
    *marker = AddMarker(timeline, popup->startTime);
    return true;
}

bool Content::ApplyPopupYesNo(StoryTimeline& timeline, const std::shared_ptr<const ui::PopupYesNo>& yesNo,
                              AssetSource&) {
    timeline.AddEvent(yesNo->id, yesNo->startTime, Interactive([yesNo](Content& c) { c.OpenYesNo(yesNo); }));
    // No marker is needed, since each answer names its own target.
    timeline.PushBlock();
    return true;
}

bool Content::ApplyBanner(StoryTimeline& timeline, const std::shared_ptr<const ui::Banner>& banner,
                          AssetSource& assets) {
    // Taken now: the batch this source belongs to may be gone when the event fires.
    std::shared_ptr<platform::Texture> image =
        banner->image.empty() ? nullptr : assets.Get<platform::Texture>(banner->image, {});
    // Shared for the same reason as a popup's marker: it is filled once the new block exists.
    auto marker = std::make_shared<std::string>();
    timeline.AddEvent(banner->id, banner->startTime,
                      Interactive([banner, image, marker](Content& c) { c.OpenBanner(banner, image, *marker); }));
    timeline.PushBlock();
    *marker = AddMarker(timeline, banner->startTime);
    return true;
}

bool Content::ApplyChapterEnd(StoryTimeline& timeline, const std::shared_ptr<const ui::ChapterEnd>& end, AssetSource&) {
    timeline.AddEvent(end->id, end->startTime, Interactive([id = end->id](Content& c) {
                          // Switched off directly, not through BeginInteraction, so no resume is
                          // noted for it.
                          c.SetAutoMode(false);
                          if (flowHandler) flowHandler->OnChapterEnd(id);
                      }));
    timeline.PushBlock();
    return true;
}

bool Content::ApplyJumpToChapter(StoryTimeline& timeline, const std::shared_ptr<const ui::JumpToChapter>& jump,
                                 AssetSource&) {
    timeline.AddEvent(jump->id, jump->startTime, Interactive([jump](Content& c) {
                          c.SetAutoMode(false);
                          // Both ids go to the flow handler, which has to change the chapter; this
                          // module makes no jump itself.
                          if (flowHandler) flowHandler->OnJumpToChapter(jump->id, jump->chapterId);
                      }));
    timeline.PushBlock();
    return true;
}

bool Content::ApplyEpisodeEnd(StoryTimeline& timeline, const std::shared_ptr<const ui::EpisodeEnd>& end, AssetSource&) {
    timeline.AddEvent(end->id, end->startTime, Interactive([id = end->id](Content& c) {
                          c.SetAutoMode(false);
                          if (flowHandler) flowHandler->OnEpisodeEnd(id);
                      }));
    // The block is closed without a marker, so nothing here leads the story past the end.
    timeline.PushBlock();
    return true;
}

bool Content::ApplyAIChat(StoryTimeline& timeline, const std::shared_ptr<const ui::AIChat>& chat, AssetSource&) {
    auto marker = std::make_shared<std::string>();
    // The marker serves both a finished chat and a repeated event that skips the chat.
    timeline.AddEvent(chat->id, chat->startTime,
                      Interactive([chat, marker](Content& c) { c.BeginAIChat(chat, *marker); }));
    timeline.PushBlock();
    *marker = AddMarker(timeline, chat->startTime);
    return true;
}

void Content::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) {
    paused = false;
    textShown = false;
    pendingNextId.reset();
    shownSpeaker.clear();
    shownText.clear();
    currentText.reset();
    // What lies above is cleared even without a UI, so no target or text of the old list stays
    // behind.
    if (!ui) return;
    // Noted before the flags are cleared. EndInteraction can come only at the end, since it does
    // nothing while choicesShown is set.
    const bool interactionOpen = choicesShown || openPopups > 0;
    if (choicesShown) {
        ui->ClearQuestions();
        choicesShown = false;
    }
    if (openPopups > 0) {
        openPopups = 0;
        ui->CloseModals();
    }
    // Callbacks handed out for the old list hold the earlier numbers and from here on return
    // without acting.
    ++choiceGeneration;
    ++popupGeneration;
    // A picked choice still waiting for its jump belongs to the old list and must not move the new
    // one.
    deferredJumpId.reset();
    // The interaction ended with the new list (a choice that led to a state).
    if (interactionOpen) EndInteraction();
}

void Content::UpdateModule(StoryTimeline& timeline, float) {
    const bool visible = textShown && !paused;
    // The UI is told only about a change, not on every frame.
    if (visible != textBoxShown) {
        textBoxShown = visible;
        if (ui) ui->SetTextBoxVisible(visible);
    }
    if (deferredJumpId && Engine::IsReady()) {
        const std::string target = std::move(*deferredJumpId);
        deferredJumpId.reset();
        JumpAfterChoice(target);
        // The jump may have moved or replaced what the timeline holds, so the rest of this frame's
        // work waits for the next update.
        return;
    }
    bool ready = false;
    // Ready means that the block has less than 0.01 s left and the text is fully typed; without a
    // UI there is no typing to wait for.
    if (timeline.GetRemainingTime() < 0.01f) ready = ui ? ui->IsTextComplete() : true;
    if (ui && ready != readyIconShown) {
        readyIconShown = ready;
        ui->ShowReadyIcon(ready);
    }
    if (autoMode && !Engine::IsPaused()) {
        // The wait runs from the moment the line is shown, typing included. If 3 s have passed but
        // typing takes 4 s, the story moves on as soon as the text is complete.
        if (autoTimer > 0) autoTimer -= FrameDelta();
        if (autoTimer <= 0 && ready) Continue();
    }
    // Escape only resumes here; it does not pause.
    if (paused && platform::Input::GetKeyDown(platform::KeyCode::Escape)) SetPaused(false);
}

float Content::FrameDelta() const {
    // The world's frame time, not the engine's dt: auto mode keeps counting on the frames after a jump.
    return EntityOrNull() ? GetWorld().GetTime().DeltaTime() : 0.0f;
}

// --- optional interfaces ------------------------------------------------------------------------------

EngineModule* Content::Clone(platform::Transform& parent) {
    // Copies the whole entity under the new parent and returns the Content found on the copy, or
    // null when there is no entity or no copy was made.
    if (!EntityOrNull()) return nullptr;
    platform::Entity* copy = GetWorld().Clone(GetEntity(), &parent.GetEntity());
    return copy ? copy->GetComponent<Content>() : nullptr;
}

int Content::GetRenderDepth() {
    // A dynamic_cast of a null pointer gives null, so a missing UI and one that is not a render
    // layer both report depth 0.
    auto* layer = dynamic_cast<IRenderLayer*>(ui);
    return layer ? layer->GetRenderDepth() : 0;
}

void Content::RenderInto(platform::RenderTexture& target) {
    if (auto* layer = dynamic_cast<IRenderLayer*>(ui)) layer->RenderInto(target);
}

void Content::SetVisible(bool visible) {
    if (auto* layer = dynamic_cast<IRenderLayer*>(ui)) layer->SetVisible(visible);
}

void Content::ApplySettings(const PlaybackSettings& settings) {
    if (ui) ui->SetTextBoxAlpha(settings.textBackgroundAlpha);
    // From the settings file: kept to the range the delays are made for.
    float s = settings.autoModeSpeed;
    // NaN is replaced first because clamp would let it through: its comparisons are all false.
    s = std::isnan(s) ? 0.5f : std::clamp(s, 0.0f, 1.0f);
    // Speed 0 gives at least 3 s and 0.05 s per character, 0.5 gives 2 s and 0.03 s, and 1 gives 1
    // s and 0.01 s. The timer of a line already shown is not changed.
    autoMinDelay = 3 - 2 * s;
    autoDelayPerChar = 0.05f - 0.04f * s;
    typeAnimation = settings.typeAnimation;
}

void Content::OnVariablesChanged(VariableMap&) {
    if (!currentText || !textShown) return;
    const std::string speaker = Engine::SubstituteVariables(currentText->speaker);
    const std::string text = Engine::SubstituteVariables(currentText->text);
    // When the change does not affect this line the UI is left alone, so typing in progress is not
    // cut short.
    if (speaker == shownSpeaker && text == shownText) return;
    shownSpeaker = speaker;
    shownText = text;
    if (ui) {
        ui->SetText(speaker, text);
        // The changed line is not typed again.
        ui->CompleteText();
    }
}

// A deferred jump blocks as well: the choice has been made, and a tap must not lead elsewhere
// before the jump happens.
bool Content::IsInputBlocked() { return choicesShown || openPopups > 0 || deferredJumpId.has_value(); }

bool Content::OnInput(int, int, int, int) {
    // With stopAutoOnInput set, the tap that ends auto mode is used up by that and does not also
    // advance the story.
    if (autoMode && stopAutoOnInput) {
        SetAutoMode(false);
        return true;
    }
    return Continue();
}

} // namespace narravel::player
