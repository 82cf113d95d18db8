/*
 * Turns plain arguments and callbacks into dialog entries and puts them on the stack of a modal
 * root. The Show methods fill a dialog struct, pair it with a view through MakeDialogEntry and
 * push the result; answers that must close their dialog first go through PushWrapped. The game,
 * menu and loading roots share this path and differ in their views, in whether a dialog can be
 * closed, and in what happens when a picture is absent.
 */
#include "ui/modals/modal_roots.h"

#include <filesystem>
#include <string_view>

#include "modules/rich_text_revealer.h"
#include "modules/text_layout_util.h"
#include "platform/core/folders.h"
#include "platform/text/text_encoding.h"
#include "resources/texture_loader.h"
#include "resources/web_resource_provider.h"
#include "ui/localization.h"
#include "ui/modals/dialog_entry.h"
#include "ui/text_util.h"

namespace narravel::player::ui {
namespace {

using platform::Ref;

// Pushes `make(wrapper)` on `root` with a close-then-call wrapper around `answer`.
template <class Result, class Make> void PushWrapped(ModalUI& root, std::function<void(Result)> answer, Make make) {
    // The wrapper has to exist before the entry, but the handle only comes back from Push, so the
    // two share a slot that is filled afterwards. The slot is weak, so the wrapper does not keep
    // the handle alive.
    auto slot = std::make_shared<std::weak_ptr<ModalHandle>>();
    auto wrapper = CloseThenCall<Result>(Ref<ModalUI>(&root), slot, std::move(answer));
    *slot = root.Push(make(std::move(wrapper)));
}

// One answer that picks one of two actions.
std::function<void(bool)> Either(Action onTrue, Action onFalse) {
    // Either action may be empty, and then that answer does nothing more than close the dialog.
    return [onTrue = std::move(onTrue), onFalse = std::move(onFalse)](bool yes) {
        if (yes) {
            if (onTrue) onTrue();
        } else if (onFalse) {
            onFalse();
        }
    };
}

} // namespace

// --- GameModalUI

void GameModalUI::RemapReferences(const platform::CloneMap& map) {
    // The base remaps its own references first. A new reference field must be added to this list
    // too, or a clone would go on using the view of the object it was copied from.
    ModalUI::RemapReferences(map);
    map.Remap(_confirm);
    map.Remap(_chapterEnd);
    map.Remap(_gameEnd);
    map.Remap(_banner);
}

// Wraps CJK messages at _jpCharsPerLine characters; a limit of 0 or less turns this off, and other
// text is returned unchanged. What gets wrapped is the revealer's plain text, not the raw string.
// The helpers work on UTF-16, hence the conversion there and back.
std::string GameModalUI::MessageText(const std::string& text) const {
    if (_jpCharsPerLine <= 0) return text;
    std::u16string u = platform::Utf8ToUtf16(text);
    if (!TextLayoutUtil::IsCjkText(u)) return text;
    std::u16string plain = RichTextRevealer(u).GetPlainText();
    std::u16string wrapped = TextLayoutUtil::WrapText(std::move(plain), _jpCharsPerLine);
    return platform::Utf16ToUtf8(TextUtil::ToNoBreakSpaces(wrapped));
}

void GameModalUI::ShowMessage(const std::string& title, const std::string& text, std::function<void()> onOK) {
    // The qualified name is needed: a bare ShowMessage would pick this method again and recurse
    // without end.
    ModalUI::ShowMessage(title, MessageText(text), std::move(onOK));
}

void GameModalUI::ShowYesNoModal(const std::string& title, const std::string& text, Action onYes, Action onNo) {
    // Capturing by reference is enough for this lambda, because PushWrapped runs it once before
    // returning. The wrapper w outlives the call, so it is moved into the dialog.
    PushWrapped<bool>(*this, Either(std::move(onYes), std::move(onNo)), [&](std::function<void(bool)> w) {
        return MakeDialogEntry(_confirm, ConfirmDialog{.title = title, .text = text, .onAnswer = std::move(w)});
    });
}

void GameModalUI::ShowBannerModal(TextureRef texture, Action onOK, Action onCancel) {
    // Without a picture there is nothing to show, so the call counts as a cancel and no entry is
    // pushed.
    if (!texture) {
        // A missing callback is skipped here too, not called.
        if (onCancel) onCancel();
        return;
    }
    PushWrapped<bool>(*this, Either(std::move(onOK), std::move(onCancel)), [&](std::function<void(bool)> w) {
        return MakeDialogEntry(_banner, AdDialog{.picture = texture, .onAnswer = std::move(w)});
    });
}

void GameModalUI::ShowChapterEnd(bool restartFree, Action onRestart, Action onContinue, Action onDramaList) {
    // The actions go in as they are, without the close-then-call wrapper, so choosing one does not
    // close the entry through this code. The game end dialog below works the same way.
    Push(MakeDialogEntry(_chapterEnd, ChapterEndDialog{.restartFree = restartFree,
                                                       .onRestart = std::move(onRestart),
                                                       .onContinue = std::move(onContinue),
                                                       .onDramaList = std::move(onDramaList)}));
}

void GameModalUI::ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason,
                              Action onDramaList) {
    Push(MakeDialogEntry(_gameEnd, GameEndDialog{.onRestartChapter = std::move(onRestartChapter),
                                                 .onRestartEpisode = std::move(onRestartEpisode),
                                                 .onSelectSeason = std::move(onSelectSeason),
                                                 .onDramaList = std::move(onDramaList)}));
}

// --- MenuModalUI

void MenuModalUI::RemapReferences(const platform::CloneMap& map) {
    ModalUI::RemapReferences(map);
    map.Remap(_list);
    map.Remap(_input);
    map.Remap(_prizeRuby);
    map.Remap(_notEnoughRuby);
    map.Remap(_notEnoughTicket);
    map.Remap(_review);
    map.Remap(_confirm);
    map.Remap(_ad);
}

void MenuModalUI::ShowList(const std::string& title, std::vector<std::string> options,
                           std::function<void(OptionalText)> onResult) {
    // The options can be moved out of the capture because the lambda runs only once.
    PushWrapped<OptionalText>(*this, std::move(onResult), [&](std::function<void(OptionalText)> w) {
        return MakeDialogEntry(
            _list,
            ListDialog{.message = title, .options = std::move(options), .closable = true, .onAnswer = std::move(w)});
    });
}

// With closable false, cancelling gives no answer and OK is the only way to get one. An OK on an
// empty field answers an empty string, which differs from the none of a close.
void MenuModalUI::ShowNameInput(const std::string& message, const std::string& text, int characterLimit, bool closable,
                                std::function<void(OptionalText)> onResult) {
    PushWrapped<OptionalText>(*this, std::move(onResult), [&](std::function<void(OptionalText)> w) {
        return MakeDialogEntry(_input, InputDialog{.message = message,
                                                   .text = text,
                                                   .characterLimit = characterLimit,
                                                   .closable = closable,
                                                   .onAnswer = std::move(w)});
    });
}

// One callback gets both answers here, unlike ShowYesNoModal, which takes an action for each.
void MenuModalUI::ShowConfirm(const std::string& title, const std::string& text, std::function<void(bool)> onResult) {
    PushWrapped<bool>(*this, std::move(onResult), [&](std::function<void(bool)> w) {
        return MakeDialogEntry(_confirm, ConfirmDialog{.title = title, .text = text, .onAnswer = std::move(w)});
    });
}

void MenuModalUI::ShowBonus(const char* titleKey, const char* oneKey, const char* manyKey, int rubies, Action onOK) {
    std::string title = Localization(titleKey);
    // Only a count of exactly 1 uses the fixed singular text. Any other count, 0 included, is
    // formatted into the plural one, so 5 passes "5" as the argument.
    std::string message = rubies == 1 ? Localization(oneKey).ToString()
                                      : Localization::Format(Localization(manyKey), std::to_string(rubies));
    PushWrapped<bool>(
        *this,
        [onOK = std::move(onOK)](bool) {
            if (onOK) onOK();
        },
        [&](std::function<void(bool)> w) {
            // The prize dialog's OK takes no argument while the wrapper expects a bool, so a fixed
            // true is passed, and the callback above ignores it. The wrapper is captured by value
            // because it must outlive this call.
            return MakeDialogEntry(_prizeRuby, PrizeDialog{.title = title, .text = message, .onOK = [w] { w(true); }});
        });
}

void MenuModalUI::ShowLoginBonus(int rubies, Action onOK) {
    ShowBonus("LOGIN_BONUS_TITLE", "LOGIN_BONUS_RUBY_MESSAGE", "LOGIN_BONUS_RUBIES_MESSAGE", rubies, std::move(onOK));
}

void MenuModalUI::ShowEpisodeBonus(int rubies, Action onOK) {
    ShowBonus("CHAPTER_COMPLETE_BONUS_TITLE", "CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE",
              "CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", rubies, std::move(onOK));
}

void MenuModalUI::ShowNotEnoughRuby(const OptionalText& text, std::function<void(bool)> onResult) {
    // Only an absent text falls back to the localized default; an empty string counts as given and
    // is shown as it is. The ticket offer below follows the same rule.
    std::string message = text ? *text : Localization("MS_NOT_ENOUGH_RUBY").ToString();
    PushWrapped<bool>(*this, std::move(onResult), [&](std::function<void(bool)> w) {
        return MakeDialogEntry(_notEnoughRuby, OfferDialog{.text = message, .onAnswer = std::move(w)});
    });
}

void MenuModalUI::ShowNotEnoughTicket(const OptionalText& text, std::function<void(bool)> onResult) {
    std::string message = text ? *text : Localization("GET_TICKET_NOW").ToString();
    PushWrapped<bool>(*this, std::move(onResult), [&](std::function<void(bool)> w) {
        return MakeDialogEntry(_notEnoughTicket, OfferDialog{.text = message, .onAnswer = std::move(w)});
    });
}

void MenuModalUI::ShowReview(std::function<void(int)> onOK) {
    PushWrapped<int>(*this, std::move(onOK), [&](std::function<void(int)> w) {
        return MakeDialogEntry(_review, ReviewDialog{.onAnswer = std::move(w)});
    });
}

void MenuModalUI::ShowAd(TextureRef texture, std::function<void(bool)> onResult) {
    if (!texture) {
        if (onResult) onResult(false);
        return;
    }
    // The root owns the banner from here: the entry keeps it while open, the answer lets it go.
    auto owned = std::make_shared<TextureRef>(texture);
    // The caller's callback runs before the texture is destroyed, so the picture still exists
    // during it. The reference sits behind a shared pointer because std::function may copy its
    // target, and the copies must all refer to the same one.
    auto answer = [onResult = std::move(onResult), owned](bool clicked) {
        if (onResult) onResult(clicked);
        TextureLoader::Destroy(*owned);
    };
    PushWrapped<bool>(*this, std::move(answer), [&](std::function<void(bool)> w) {
        return MakeDialogEntry(_ad, AdDialog{.picture = std::move(texture), .onAnswer = std::move(w)});
    });
}

// --- LoadingModalUI

LoadingModalUI::LoadingModalUI(const LoadingModalUI& o)
    : ModalUI(o), _list(o._list), _announcement(o._announcement), _announcementProvider(o._announcementProvider) {}

void LoadingModalUI::RemapReferences(const platform::CloneMap& map) {
    ModalUI::RemapReferences(map);
    map.Remap(_list);
    map.Remap(_announcement);
}

void LoadingModalUI::ShowList(const std::string& title, std::vector<std::string> options,
                              std::function<void(OptionalText)> onResult) {
    PushWrapped<OptionalText>(*this, std::move(onResult), [&](std::function<void(OptionalText)> w) {
        // Not closable, so the close and back actions give no answer and the player has to press
        // OK.
        return MakeDialogEntry(
            _list,
            ListDialog{.message = title, .options = std::move(options), .closable = false, .onAnswer = std::move(w)});
    });
}

void LoadingModalUI::ShowAnnouncement(const std::string& title, const std::string& text, const OptionalText& imageUrl,
                                      Action onClose) {
    // Only an absent address takes this path; an empty string still goes to the loader.
    if (!imageUrl) {
        ShowMessage(title, text, std::move(onClose));
        return;
    }
    // The provider is made for the first announcement with a picture and then reused. The copy
    // constructor passes on the factory but not the provider, so a cloned root makes its own.
    if (!provider_) provider_ = _announcementProvider ? _announcementProvider() : MakeAnnouncementsProvider();
    // The download may outlast this object, so the callback holds a Ref and looks the root up
    // again, not a raw this pointer.
    Ref<LoadingModalUI> self(this);
    // The loader answers once, at once or after a download; a root gone by then shows nothing.
    TextureLoader::Load(
        *imageUrl,
        [self, title, text, onClose = std::move(onClose)](TextureRef texture) mutable {
            LoadingModalUI* root = self.Get();
            // In this case onClose is not called either.
            if (!root) return;
            // A failed load still shows the announcement, as a plain message with the same title,
            // text and close action.
            if (!texture) {
                root->ShowMessage(title, text, std::move(onClose));
                return;
            }
            PushWrapped<bool>(
                *root,
                [onClose = std::move(onClose)](bool) {
                    if (onClose) onClose();
                },
                [&](std::function<void(bool)> w) {
                    // The picture is only handed to the dialog; unlike ShowAd, closing does not
                    // destroy it here.
                    return MakeDialogEntry(
                        root->_announcement,
                        PrizeDialog{.title = title, .text = text, .onOK = [w] { w(true); }, .picture = texture});
                });
        },
        provider_.get());
}

// Each call makes a new provider; sharing one is left to the caller, as ShowAnnouncement does with
// provider_.
std::shared_ptr<ResourceProvider> MakeAnnouncementsProvider() {
    // The cache provider makes its folder; an announcement's picture address is a full URL.
    return std::make_shared<CachedWebResourceProvider>(
        (platform::Folders::TemporaryCache() / "announcements").string());
}

} // namespace narravel::player::ui
