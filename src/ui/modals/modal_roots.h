#pragma once
// The three modal roots, one per screen family, each a ModalUI with its own stack:
// - GameModalUI (in-game UI): messages (Japanese texts wrapped), yes/no questions, banners, chapter-end
//   and game-end menus.
// - MenuModalUI (menus): lists, name input, confirmations, login and chapter bonuses, not-enough offers,
//   the review request, banner ads, messages.
// - LoadingModalUI (loading screen): lists that cannot be dismissed, announcements, messages.
// Every Show operation pushes one entry for the root's view of that kind, behind a close-then-call
// wrapper (see modal_ui.h); the chapter-end and game-end menus are not wrapped and stay open until the
// caller closes the root's modals (CloseAll).
//
// Textures: ShowBannerModal borrows the banner (the caller keeps it); ShowAd takes its banner over and
// lets it go after the answer; announcement pictures belong to the root's view while shown.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/resource_provider.h"
#include "ui/modals/end_dialogs.h"
#include "ui/modals/message_dialogs.h"
#include "ui/modals/modal_ui.h"
#include "ui/modals/offer_dialogs.h"
#include "ui/modals/prize_dialogs.h"

namespace narravel::player::ui {

class GameModalUI : public ModalUI {
public:
    GameModalUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<ModalConfirm> _confirm;
    platform::Ref<ModalChapterEnd> _chapterEnd;
    platform::Ref<ModalGameEnd> _gameEnd;
    platform::Ref<ModalAd> _banner;
    int _jpCharsPerLine = 16;

    void ShowMessage(const std::string& title, const std::string& text, std::function<void()> onOK) override;
    void ShowYesNoModal(const std::string& title, const std::string& text, Action onYes, Action onNo);
    // A null texture answers onCancel at once and pushes nothing.
    void ShowBannerModal(TextureRef texture, Action onOK, Action onCancel);
    void ShowChapterEnd(bool restartFree, Action onRestart, Action onContinue, Action onDramaList);
    void ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason, Action onDramaList);

    // The message text as it is shown (Japanese texts lose their markup, are wrapped and keep their
    // spaces from breaking lines).
    std::string MessageText(const std::string& text) const;
};

class MenuModalUI : public ModalUI {
public:
    MenuModalUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<ModalList> _list;
    platform::Ref<ModalInput> _input;
    platform::Ref<ModalPrize> _prizeRuby;
    platform::Ref<ModalNotEnoughRuby> _notEnoughRuby;
    platform::Ref<ModalNotEnoughTicket> _notEnoughTicket;
    platform::Ref<ModalReview> _review;
    platform::Ref<ModalConfirm> _confirm;
    platform::Ref<ModalAd> _ad;

    void ShowList(const std::string& title, std::vector<std::string> options,
                  std::function<void(OptionalText)> onResult);
    void ShowNameInput(const std::string& message, const std::string& text, int characterLimit, bool closable,
                       std::function<void(OptionalText)> onResult);
    void ShowConfirm(const std::string& title, const std::string& text, std::function<void(bool)> onResult);
    void ShowLoginBonus(int rubies, Action onOK);
    void ShowEpisodeBonus(int rubies, Action onOK);
    // None shows the localised default offer; an empty text stays empty.
    void ShowNotEnoughRuby(const OptionalText& text, std::function<void(bool)> onResult);
    void ShowNotEnoughTicket(const OptionalText& text, std::function<void(bool)> onResult);
    void ShowReview(std::function<void(int)> onOK);
    // Takes the banner over; a null texture answers false at once and pushes nothing.
    void ShowAd(TextureRef texture, std::function<void(bool)> onResult);

private:
    void ShowBonus(const char* titleKey, const char* oneKey, const char* manyKey, int rubies, Action onOK);
};

class LoadingModalUI : public ModalUI {
public:
    // Makes the provider that announcement pictures come from, on the first announcement with one.
    using ProviderFactory = std::function<std::shared_ptr<ResourceProvider>()>;

    LoadingModalUI() = default;
    LoadingModalUI(const LoadingModalUI& o);
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<ModalList> _list;
    platform::Ref<ModalPrize> _announcement;
    ProviderFactory _announcementProvider;

    // Only a choice ends it: the back key and the close button do nothing.
    void ShowList(const std::string& title, std::vector<std::string> options,
                  std::function<void(OptionalText)> onResult);
    // Without a picture address (none), a message. Otherwise the picture is loaded through the
    // announcements provider; a picture that does not load falls back to the message.
    void ShowAnnouncement(const std::string& title, const std::string& text, const OptionalText& imageUrl,
                          Action onClose);

    // The announcements provider, once made (tests).
    const std::shared_ptr<ResourceProvider>& announcementsProvider() const { return provider_; }

private:
    std::shared_ptr<ResourceProvider> provider_;
};

// The default announcements provider: pictures downloaded by their addresses and kept in the
// "announcements" folder of the temporary cache folder (a cached web provider).
std::shared_ptr<ResourceProvider> MakeAnnouncementsProvider();

} // namespace narravel::player::ui
