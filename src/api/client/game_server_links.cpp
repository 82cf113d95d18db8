// Social links and the AI chat.

#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"
#include "platform/core/check.h"
#include "platform/core/log.h"
#include "platform/net/url.h"

namespace narravel::api {

using game_server_detail::Call;
using game_server_detail::Fail;
using game_server_detail::Forward;

namespace {

std::string Escaped(std::string_view value) { return platform::Url::Escape(value); }

// An empty setting means the link is not configured; returning no value lets the caller tell that
// from a link with text.
std::optional<std::string> Setting(const std::string& value) {
    if (value.empty()) return std::nullopt;
    return value;
}

// Without the empty test, a missing value would give a link made of the prefix alone.
std::optional<std::string> Prefixed(const char* prefix, const std::string& value) {
    if (value.empty()) return std::nullopt;
    return prefix + value;
}

// The app opens these links: only web addresses are taken from the server's text table.
bool IsWebAddress(std::string_view url) {
    const auto starts = [url](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    return starts("https://") || starts("http://");
}

} // namespace

// A pair with either half missing adds nothing, which lets callers pass optional values, such as
// the language, without testing them first. Only the value is escaped; the name goes in as given.
GameServer::UrlBuilder& GameServer::UrlBuilder::Add(const std::optional<std::string>& name,
                                                    const std::optional<std::string>& value) {
    if (!name || !value) return *this;
    text_ += '&';
    text_ += *name;
    text_ += Escaped(*value);
    return *this;
}

void GameServer::GetSocialUrls(OnSocialLinks onFinished, OnFailure) {
    const bool blLine = IsEditionLine();
    // An edition package is never treated as male here, whatever dramaSex_ says. The remaining
    // case therefore covers every dramaSex_ value other than Male.
    const bool male = !blLine && dramaSex_ == static_cast<int32_t>(DramaSex::Male);
    const LanguageEntry* language = CurrentLanguageEntry();
    SocialLinks links;

    // If the table or key is missing, or the address is refused, only moreStoriesUrl stays unset;
    // the links below come from the settings and are still filled.
    if (i18n_) {
        const char* key = blLine ? "APP_LIST_BL_URL" : male ? "APP_LIST_MALE_URL" : "APP_LIST_FEMALE_URL";
        const auto it = i18n_->data.find(key);
        if (it != i18n_->data.end()) {
            if (IsWebAddress(it->second)) {
                UrlBuilder builder(it->second);
                builder.Add(std::string("appname"), packageName_)
                    .Add(std::string("userid"), userId_)
                    .Add(std::string("lang"),
                         language ? std::optional<std::string>(std::to_string(language->id)) : std::nullopt);
                links.moreStoriesUrl = builder.ToString();
            } else {
                platform::Log::Warning(std::string("The text table's ") + key + " is not a web address; left out");
            }
        }
    }

    const GameServerSettings::EditionLinks& set = blLine ? settings_.blLinks
                                                  : male ? settings_.maleLinks
                                                         : settings_.otherLinks;
    links.facebookUrl = Setting(set.facebookUrl);
    links.instagramUrl = Setting(set.instagramUrl);
    links.twitterUrl = Setting(set.twitterUrl);
    if (!blLine) links.facebookAppUrl = Prefixed("fb://page/", set.facebookPageId);
    // The Instagram and Twitter app links are given in the male case only, and each only when its
    // account is configured. The web links above have no such limit.
    if (male) {
        if (!set.instagramAccount.empty()) {
            links.instagramAppUrl = "instagram://user?username=" + Escaped(set.instagramAccount);
        }
        if (!set.twitterAccount.empty()) {
            links.twitterAppUrl = "twitter://user?screen_name=" + Escaped(set.twitterAccount);
        }
    }

    const bool russian = language && language->id == 6;
    if (russian) links.vkUrl = Setting(settings_.vkGroupUrl);
    // Must follow the lines that set vkUrl and facebookUrl, as it copies one of them. For language
    // id 6 there is no fallback: with vkGroupUrl empty, newsUrl is absent even if a Facebook link
    // exists.
    links.newsUrl = russian ? links.vkUrl : links.facebookUrl;
    // The package name is appended directly, so storeDetailsUrl has to end exactly where the name
    // begins.
    links.storeUrl = settings_.storeDetailsUrl + packageName_;
    Call(onFinished, std::move(links));
}

// Valid only after the login. onFailure is used on two paths: a failed request arrives through
// Forward, and a reply without its content is turned into a failure in the callback.
void GameServer::RequestAIChat(AiChatTurn turn, OnAiChat onFinish, OnFailure onFailure) {
    NARRAVEL_CHECK(loggedIn_, "GameServer::RequestAIChat before the login");
    apiClient_->SendAiChat(dramaId_, std::move(turn.conversationId), std::move(turn.commandId),
                           std::move(turn.profileId), turn.type, turn.affection, std::move(turn.message),
                           lifetime_.Guard([onFinish, onFailure](AiChatResponse reply) {
                               if (!reply.reply) {
                                   Fail(onFailure, "invalid response data");
                                   return;
                               }
                               AiChatResult result;
                               // A missing message or emotion is not an error: it reaches the
                               // caller as empty text, and finished is passed on unchanged.
                               result.message = reply.reply->message.value_or(std::string());
                               result.emotion = reply.reply->emotion.value_or(std::string());
                               result.finished = reply.reply->finished;
                               Call(onFinish, std::move(result));
                           }),
                           Forward(onFailure));
}

} // namespace narravel::api
