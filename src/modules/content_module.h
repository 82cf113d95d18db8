#pragma once
// Content: the engine module of dialogue and interaction. It turns Text, HideText, WaitInput, Choice
// (and PremiumChoice), Popup, PopupYesNo, Banner, ChapterEnd, JumpToChapter, EpisodeEnd and AIChat into
// timeline events and drives two process-wide sinks that outer layers install:
// - ContentUI (content_ui.h): the text box, the choice list and the in-game popups (Content::SetUI);
// - ContentFlowHandler (content_flow_handler.h): the story flow, which saves, shows chapter ends and may
//   refuse a choice (Content::SetFlowHandler).
// Content commands never reach it: the engine rewrites each into a Text and a WaitInput first.
//
// The reader's rhythm lives here: a tap advances from a wait point (the first tap only finishes the
// running block and the line), auto mode advances by itself once a line has been shown for
// max(autoMinDelay, autoDelayPerChar x its UTF-16 length) seconds of frame time, an interaction (choices,
// popups, banners, AI chats) switches auto mode off, and hiding the text box pauses the story until the
// next tap or the back key.
//
// One Content lives in the story scene as a behaviour; it registers with the engine (front of the list)
// while enabled. Everything runs on the main thread.
//
// Where the module is stricter than a plain player, each for safety:
// - A banner's link (from downloaded content) is opened only when it is an http or https address without
//   control characters or spaces; others are refused with a warning. Links go to the opener installed
//   with SetUrlOpener (none: the link is only logged as not opened).
// - A picked choice whose target is a command of the playing list (no new preparation follows) clears the
//   choice list itself, so the buttons do not stay up with taps blocked for good. A target the chapter
//   does not have keeps the list up, so another choice can be picked.
// - An AIChat without a flow handler continues at once after the command, as a finished chat would.
// - UI callbacks run at most once, and not at all once their list or popup was cleared; a tap whose wait
//   point lost its target leads nowhere instead of restarting the chapter.
// - Auto mode that an interaction switched off comes back also when the interaction ends with the
//   preparation of a new list (a choice leading to a state), when it is to come back at all.
// - While the engine replays commands before a saved one (Engine::IsReplaying) no interaction opens and
//   the flow handler is not called.
// - Reading speed from the settings is clamped to 0..1 (a non-number reads as the default 0.5).
// - The tap that ends a pause is used up by the resume, so it cannot also press an object in the scene.
// - A popup whose UI went away after the list was prepared counts as confirmed, so the story goes on.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "drama/commands/ui_commands.h"
#include "engine/command_handlers.h"
#include "engine/engine_module.h"
#include "engine/story_timeline.h"
#include "modules/content_flow_handler.h"
#include "modules/content_ui.h"
#include "platform/core/behaviour.h"
#include "platform/core/statics.h"

namespace narravel::player {

class Content : public platform::Behaviour,
                public EngineModule,
                public IModuleFactory,
                public IRenderLayer,
                public ISettingsReceiver,
                public IVariableListener,
                public IInputHandler,
                public ContentModeTarget {
public:
    using UrlOpener = std::function<void(const std::string& url)>;

    Content();
    ~Content() override;

    // Process-wide sinks. Install* gives a token that uninstalls the sink when it goes (keep it beside the
    // sink); Set* installs by pointer, and the installer must uninstall (null) before the sink is destroyed.
    // A sink destroyed while installed is a programmer error (checked in Debug builds).
    static platform::SinkToken InstallUI(ContentUI& contentUI);
    static platform::SinkToken InstallFlowHandler(ContentFlowHandler& handler);
    static void SetUI(ContentUI* contentUI);
    static ContentUI* GetUI() { return ui; }
    static void SetFlowHandler(ContentFlowHandler* handler);
    static ContentFlowHandler* GetFlowHandler() { return flowHandler; }
    static void SetUrlOpener(UrlOpener opener);
    // The first Content module registered with the engine, or null (for the UI's buttons).
    static Content* Current();
    // True for an http or https address that may be handed to the platform's link opener.
    static bool IsOpenableUrl(const std::string& url);
    static void ResetStaticsForTesting();

    void SetAutoMode(bool autoMode);
    bool GetAutoMode() const { return autoMode; }
    // The text box's close button: pauses the story when the engine is ready.
    void PauseIfReady();
    void SetPaused(bool value);
    bool IsPaused() const { return paused; }
    // The reader's advance (a tap); true when the tap was used.
    bool Continue();
    void MakeChoice(const std::string& commandId, const std::string& nextId, const std::string& purchaseID);

    // EngineModule.
    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;
    const CommandHandlers* Handlers() const override { return &handlers; }

    // IModuleFactory.
    EngineModule* Clone(platform::Transform& parent) override;
    // IRenderLayer: forwarded to the UI when it draws itself.
    int GetRenderDepth() override;
    void RenderInto(platform::RenderTexture& target) override;
    void SetVisible(bool visible) override;
    // ISettingsReceiver.
    void ApplySettings(const PlaybackSettings& settings) override;
    // IVariableListener.
    void OnVariablesChanged(VariableMap& variables) override;
    // IInputHandler.
    bool IsInputBlocked() override;
    bool OnInput(int x, int y, int screenWidth, int screenHeight) override;
    // ContentModeTarget.
    void SetContentMode(bool autoMode, bool stopAutoOnInput, bool keepAutoOffAfterInteraction) override;

    std::unique_ptr<platform::Component> Clone() const override;

    // State, for the UI and tests.
    bool stopAutoOnInput = true;
    bool keepAutoOffAfterInteraction = true;
    float autoMinDelay = 2;
    float autoDelayPerChar = 0.03f;
    float AutoTimer() const { return autoTimer; }
    bool TypeAnimation() const { return typeAnimation; }
    bool ChoicesShown() const { return choicesShown; }
    int OpenPopups() const { return openPopups; }
    bool TextShown() const { return textShown; }
    const std::optional<std::string>& PendingNextId() const { return pendingNextId; }
    const std::optional<std::string>& DeferredJumpId() const { return deferredJumpId; }

protected:
    Content(const Content& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    // Command handlers: one per command kind, registered in the constructors.
    void RegisterCommandHandlers();
    bool ApplyText(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::Text>& text, AssetSource&);
    bool ApplyHideText(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::HideText>& hide,
                       AssetSource&);
    bool ApplyWaitInput(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::WaitInput>& wait,
                        AssetSource&);
    bool ApplyChoice(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::Choice>& choice, AssetSource&);
    bool ApplyPopup(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::Popup>& popup, AssetSource&);
    bool ApplyPopupYesNo(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::PopupYesNo>& yesNo,
                         AssetSource&);
    bool ApplyBanner(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::Banner>& banner,
                     AssetSource& assets);
    bool ApplyChapterEnd(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::ChapterEnd>& end,
                         AssetSource&);
    bool ApplyJumpToChapter(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::JumpToChapter>& jump,
                            AssetSource&);
    bool ApplyEpisodeEnd(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::EpisodeEnd>& end,
                         AssetSource&);
    bool ApplyAIChat(StoryTimeline& timeline, const std::shared_ptr<const commands::ui::AIChat>& chat, AssetSource&);
    void PreloadBanner(const std::shared_ptr<const commands::ui::Banner>& banner, AssetRequestSink& requests);
    StoryTimeline::Action Interactive(std::function<void(Content&)> f);
    static std::string AddMarker(StoryTimeline& timeline, float at);

    void ShowLine(const std::shared_ptr<const commands::ui::Text>& command);
    void OfferChoice(const std::shared_ptr<const commands::ui::Choice>& command);
    void OpenMessage(const std::shared_ptr<const commands::ui::Popup>& command, const std::string& markerId);
    void OpenYesNo(const std::shared_ptr<const commands::ui::PopupYesNo>& command);
    void OpenBanner(const std::shared_ptr<const commands::ui::Banner>& command,
                    std::shared_ptr<platform::Texture> image, const std::string& markerId);
    void BeginAIChat(const std::shared_ptr<const commands::ui::AIChat>& command, const std::string& markerId);
    void BeginInteraction();
    void EndInteraction();
    void JumpAfterChoice(const std::string& targetId);
    void JumpIfReady(const std::string& targetId);
    // A callback for the UI that runs `f` at most once, and only while this module lives and the popups
    // of the moment have not been cleared since.
    ContentUI::Callback Once(std::function<void(Content&)> f);
    float FrameDelta() const;

    static inline ContentUI* ui = nullptr;
    static inline ContentFlowHandler* flowHandler = nullptr;
    static inline UrlOpener urlOpener;

    float autoTimer = 0;
    bool typeAnimation = true;
    bool resumeAutoAfterInteraction = false;
    bool paused = false;
    bool textShown = false;
    bool textBoxShown = false;
    bool choicesShown = false;
    int openPopups = 0;
    std::optional<std::string> pendingNextId;
    std::optional<std::string> deferredJumpId;
    bool readyIconShown = false;
    std::shared_ptr<const commands::ui::Text> currentText;
    std::string shownSpeaker, shownText;
    bool autoMode = false;
    std::set<std::shared_ptr<const Command>, std::owner_less<>> aiChatsRun;
    // Bumped whenever the choice list / the popups are cleared: callbacks of older ones do nothing.
    uint64_t choiceGeneration = 0;
    uint64_t popupGeneration = 0;
    CommandHandlerTable<Content> handlers;
};

} // namespace narravel::player
