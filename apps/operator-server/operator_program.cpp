/*
 * Turns the operator server's command line into its options and faults, and fills in the data it
 * serves. Parsing works in two stages: the options are read one by one, then, once the client
 * secret is known to be present, the catalogue, the drama transform and the default drama folder
 * are set. Both stages must be over before a server is built from the options. ApplyFaults comes
 * last, because it needs the server itself. Parsing functions report failure by returning false
 * with the reason in `error`.
 */
#include "operator_program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "api/records/endpoint_catalogue.h"
#include "app/app_controller.h"
#include "drama/record_json.h"
#include "ui/menu/menu_ui.h"
#include "ui/modals/modal_scene.h"

namespace narravel::app {
namespace {

namespace fs = std::filesystem;

// The texts of the app's controllers that neither the dialogs' nor the menu's own tables hold.
const std::map<std::string, std::string>& ControllerTexts() {
    // Built on the first call and kept until the program ends, so AddAppTexts may hold a pointer
    // to it. Marks such as {0} are stored as they stand; nothing here fills them in.
    static const std::map<std::string, std::string> texts = {
        {"BUTTON_RESTART_GAME", "Restart the story"},
        {"EPISODE_DATA_RESET", "Your progress in this season will be lost. Start again?"},
        {"EXCHANGE_COMPLETE", "Exchange complete!"},
        {"EXCHANGE_FAILED", "The exchange did not go through. Please try again."},
        {"GET_ADBONUS_MULTIPLE_POINT", "Watch a video to multiply your points by {0}?"},
        {"GET_ADBONUS_POINT", "Watch a video to get {0} points?"},
        {"JACKPOT_AVAILABLE", "Tap to spin!"},
        {"JACKPOT_LOSE", "No luck this time"},
        {"JACKPOT_UNAVAILABLE", "Come back later for another spin"},
        {"MS_NOT_ENOUGH_POINT", "You do not have enough points."},
        {"NOT_ENOUGH_AVAILABLE_SPACE", "There is not enough free space on this device."},
        {"NO_AD_ERROR", "No video is available right now."},
        {"POINT_GET_COMPLETE", "You earned {0} points!"},
        {"REMIND_USER_IN_A_WEEK", "Your story is waiting for you."},
        {"REMIND_USER_IN_A_WEEK_TITLE", "Come back!"},
        {"TICKET_REFILL_MESSAGE", "Your tickets are full again."},
        {"TICKET_REFILL_TITLE", "Tickets refilled"},
        {"RESTART_EPISODE", "Restart"},
        {"RESTART_CONFIRM_MESSAGE", "Play this chapter again from its start?"},
        {"RESTART_FINAL_CHAPTER", "Play the last chapter again from its start?"},
        {"RESTART_CHAPTER", "Start over"},
        {"RESTART_FROM_FIRST", "Start the season again from its first chapter?"},
        {"REVIEW_THANK_YOU_MESSAGE", "Thank you for your rating!"},
        {"CHOOSE_LANGUAGE", "Choose your language."},
        {"SETTING_NAME", "Your name"},
        {"NETWORK_DEFAULT_ERROR", "Something went wrong. Please try again later."},
    };
    return texts;
}

// A built drama's "drama.dat" is the app's local copy of the drama data around the drama record; a
// server's package holds the drama record itself, so that is what is served.
std::string ServedDramaFile(const std::string& path, std::string bytes) {
    // Only this exact path is converted; a drama.dat inside a subfolder goes out unchanged.
    if (path != "drama.dat") return bytes;
    // A view into `bytes`, not a copy: `bytes` has to stay unmodified, both for Dump and because
    // the fallbacks below return it.
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const std::optional<drama::RecordJson::Json> json = drama::RecordJson::Dump(file);
    // A file that does not wrap an object under "drama" is served as it is, with no message. That
    // includes a file that cannot be dumped and one that is already a bare record without such a
    // key.
    if (!json || !json->is_object() || !json->contains("drama") || !(*json)["drama"].is_object()) return bytes;
    try {
        const std::vector<uint8_t> record = drama::RecordJson::Pack((*json)["drama"]);
        return std::string(record.begin(), record.end());
    } catch (const std::exception& e) {
        // Failing to repack does not stop the serving: the original bytes go out and the reason
        // goes to stderr.
        std::cerr << "narravel-operator-server: drama.dat served as it is (" << e.what() << ")\n";
        return bytes;
    }
}

// Accepts the text only if strtol consumes all of it and the value lies within low..high, both
// included; `out` is left untouched otherwise. "80x" fails because parsing stops at the x. An
// overflowing number is clamped by strtol to the limit of long, which the callers' much smaller
// ranges then reject.
bool WholeNumber(const std::string& text, long low, long high, int& out) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol stops at once on the terminator, which would otherwise
    // read as a valid 0.
    if (text.empty() || *end != '\0' || n < low || n > high) return false;
    out = int(n);
    return true;
}

// "WHERE:WHAT[,WHAT...]"
bool ParseFault(const std::string& text, std::pair<std::string, test::OperatorFault>& out, std::string& error) {
    const size_t colon = text.find(':');
    // Both sides of the first colon must be non-empty; later colons belong to the items, so a
    // header value may hold an address. The comma operator sets `error` and then makes the
    // returned value false, a form used throughout these parsers.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return error = "--fault wants WHERE:WHAT[,WHAT...], like LoginEndpoint:status=500,times=2", false;
    out.first = text.substr(0, colon);
    // WHERE may be an endpoint name or one of the request codes in the catalogue. A misspelt one
    // is refused here, instead of giving a fault that matches no call.
    bool known = api::FindEndpoint(out.first) != nullptr;
    for (const api::EndpointInfo& e : api::Endpoints())
        for (std::string_view code : e.callCodes)
            known = known || code == out.first;
    if (!known) return error = "--fault: " + out.first + " is no endpoint name or request code", false;
    test::OperatorFault& f = out.second;
    size_t at = colon + 1;
    // The bound is <= so that a trailing comma yields one last, empty item, which is refused: in
    // "X:times=1," `at` becomes 10, the text's length. Without a further comma, `comma` is the
    // length, and `at` moves past it to end the loop.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        // Only the first '=' separates key from value, which lets header=NAME=VALUE keep its
        // second one for the split below.
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        // Tells "no-answer", which keeps the default delay, from "no-answer=", whose empty value
        // is refused. Keys that take no value use it too, so "malformed=1" falls through to the
        // error.
        const bool hasValue = eq != std::string::npos;
        bool ok = true;
        if (key == "status")
            ok = hasValue && WholeNumber(value, 100, 599, f.httpStatus);
        else if (key == "times")
            ok = hasValue && WholeNumber(value, 1, 1000000, f.remaining);
        else if (key == "no-answer") {
            f.noAnswer = true;
            ok = !hasValue || WholeNumber(value, 1, 600000, f.noAnswerMs);
        } else if (key == "malformed" && !hasValue)
            f.malformed = true;
        else if (key == "wrong-types" && !hasValue)
            f.wrongTypes = true;
        else if (key == "extra-keys" && !hasValue)
            f.extraKeys = true;
        else if (key == "x-status" && hasValue && !value.empty())
            f.xStatus = value;
        else if (key == "header") {
            // The header's name must not be empty, but its value may be. The value cannot contain
            // a comma, since the text was already cut at commas. Each header item appends, while a
            // repeated status or times replaces the earlier one.
            const size_t inner = value.find('=');
            ok = inner != std::string::npos && inner > 0;
            if (ok) f.headers.emplace_back(value.substr(0, inner), value.substr(inner + 1));
        } else
            ok = false;
        if (!ok) return error = "--fault: cannot read \"" + item + "\" (see --help)", false;
    }
    return true;
}

} // namespace

// Nothing ties this text to the parsers: an option, key, range or default changed there has to be
// changed here by hand.
std::string OperatorProgramUsage() {
    return "usage: narravel-operator-server [--port N] [--drama DIR|X.zip] [--store DIR] [--ca-out FILE] [--quiet]\n"
           "                                [--fail-logins N[:STATUS]] [--fault WHERE:WHAT[,WHAT...]]...\n"
           "  the client secret is read from NARRAVEL_OPERATOR_CLIENT_SECRET\n"
           "Faults, from the start (to see the app's error, maintenance and forced-update screens):\n"
           "  --fail-logins N[:STATUS]  the next N token requests fail with HTTP STATUS (default 500)\n"
           "  --fault WHERE:WHAT,...    calls of WHERE, an endpoint (LoginEndpoint, LanguageListEndpoint, ...)\n"
           "                            or a request code (010001), get:\n"
           "      status=N              HTTP status N (500: a failed transfer)\n"
           "      times=N               only the next N calls (default: every call)\n"
           "      no-answer[=MS]        the answer held back MS milliseconds (default 1000)\n"
           "      malformed             a body that is not MessagePack\n"
           "      wrong-types           every value of the reply a string\n"
           "      extra-keys            unknown keys beside the reply\n"
           "      x-status=V            the X-Status header V (2 error, 3 forced update, 4 signed out,\n"
           "                            100 maintenance)\n"
           "      header=NAME=VALUE     one more response header (repeatable), e.g. X-MaintenanceTill=UNIX\n"
           "                            seconds, X-MaintenanceFb / X-MaintenanceVk=ADDRESS\n"
           "  examples:\n"
           "    --fail-logins 4                                   the error dialog (the client itself tries 3 times),\n"
           "                                                      whose OK retries\n"
           "    --fault LoginEndpoint:x-status=3                  the forced update\n"
           "    --fault LanguageListEndpoint:x-status=100,header=X-MaintenanceTill=1767225600\n"
           "                                                      maintenance until a time\n"
           "    --fault 010001:malformed,times=1                  a reply the app cannot read, once\n";
}

bool ParseOperatorProgramArguments(std::span<const char* const> args, const char* clientSecret,
                                   OperatorProgramArguments& a, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string arg = args[i];
        // Takes the next argument and moves `i` past it, or gives null at the end. The && in the
        // tests below runs it only once the name has matched, so an unrelated option never loses
        // its successor. A final "--port" gets null, matches no branch and is reported as
        // incomplete. A following option is not recognised as such: "--port --quiet" is a bad
        // port.
        auto value = [&]() -> const char* { return i + 1 < args.size() ? args[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--quiet") {
            a.quiet = true;
        } else if (arg == "--port" && (v = value())) {
            int port = 0;
            if (!WholeNumber(v, 0, 65535, port)) return error = "bad port", false;
            a.options.port = port;
        } else if (arg == "--drama" && (v = value())) {
            a.options.dramaFolder = v;
        } else if (arg == "--store" && (v = value())) {
            a.options.storeFolder = v;
        } else if (arg == "--ca-out" && (v = value())) {
            a.caOut = v;
        } else if (arg == "--fail-logins" && (v = value())) {
            const std::string text = v;
            const size_t colon = text.find(':');
            // Without a colon, substr takes the whole text and the status keeps its default of
            // 500. "2:503" sets 2 failures with status 503, while "2:" is refused for its empty
            // status. A count of 0 is refused as well, since 0 is the value that stands for no
            // request at all in ApplyFaults.
            if (!WholeNumber(text.substr(0, colon), 1, 1000000, a.failLogins) ||
                (colon != std::string::npos && !WholeNumber(text.substr(colon + 1), 100, 599, a.failLoginStatus)))
                return error = "--fail-logins wants N[:STATUS], like 2 or 2:503", false;
        } else if (arg == "--fault" && (v = value())) {
            std::pair<std::string, test::OperatorFault> fault;
            // ParseFault may have filled `fault` in part before failing; it is local, so the
            // half-read fault is dropped and only `error` survives.
            if (!ParseFault(v, fault, error)) return false;
            a.faults.push_back(std::move(fault));
        } else {
            return error = "unknown or incomplete option " + arg, false;
        }
    }
    // Checked after the options, so a mistake on the command line is reported first. An unset
    // variable (null) and an empty one are treated alike.
    if (!clientSecret || !*clientSecret) return error = "NARRAVEL_OPERATOR_CLIENT_SECRET is not set", false;
    a.options.clientSecret = clientSecret;
    AddAppTexts(a.options.catalogue);
    // A chapter's bonus in rubies only: the app shows no ticket bonus (it logs an error for one).
    a.options.catalogue.chapterBonus = {0, 2};
    // The sample's premium choice (the island's great lantern), for 2 rubies.
    a.options.catalogue.premiumItems.push_back({4, "lantern", 0, a.options.catalogue.dramaId, 2, 1, 2, 0, 0});
    a.options.dramaFileTransform = ServedDramaFile;
    // The sample is used only when no --drama was given. If its folder is absent, dramaFolder
    // stays empty and parsing still succeeds, so the program runs on after the message.
    if (a.options.dramaFolder.empty()) {
        if (fs::is_directory(NARRAVEL_SAMPLE_DRAMA_DIR))
            a.options.dramaFolder = NARRAVEL_SAMPLE_DRAMA_DIR;
        else
            std::cerr << "narravel-operator-server: the sample drama is not built (" << NARRAVEL_SAMPLE_DRAMA_DIR
                      << "); serving no drama\n";
    }
    return true;
}

void AddAppTexts(test::OperatorCatalogue& catalogue) {
    // The English table also carries the texts of the app's own views (buttons, dialogs, menus) and
    // controllers, as the operator's table does, so a client run against this server shows no bare keys.
    auto& english = catalogue.texts[1];
    // Order decides between tables: a key found in two of them keeps the text of the earlier one,
    // and the catalogue's own entries come before all four. The tables must share one map type,
    // because the braced list deduces a single pointer type.
    for (const auto* table : {&player::ui::ModalTexts::English(), &player::ui::MenuTexts::English(),
                              &AppController::BuiltInTexts(), &ControllerTexts()})
        for (const auto& [key, text] : *table) {
            // The scan also covers entries added by earlier tables, so no key is added twice and a
            // second call adds nothing. It is linear for each key.
            bool known = false;
            for (const auto& entry : english)
                known = known || entry.key == key;
            // Added only after the scan has ended, as growing the list inside that loop could
            // invalidate its iterators.
            if (!known) english.push_back({key, text});
        }
}

// Faults are injected in the order they were given on the command line.
void ApplyFaults(test::OperatorServer& server, const OperatorProgramArguments& args) {
    for (const auto& [where, fault] : args.faults)
        server.Inject(where, fault);
    if (args.failLogins > 0) server.FailLogins(args.failLogins, args.failLoginStatus);
}

} // namespace narravel::app
