/*
 * Keeps one JSON object of settings in memory behind a mutex and copies it to disk on Save.
 * Getters, setters and deletes go through WithValues, which takes the lock and, on the first
 * access after start or Reset, loads the file through Values and ReadFile. Setters and deletes
 * change the memory copy alone, so their changes are lost unless Save runs before Reset or exit.
 */
#include "platform/core/preferences.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/private_files.h"
#include "platform/core/statics.h"

namespace narravel::platform {

namespace {
const bool kPreferenceStatics = Statics::Join("platform.preferences", [] { Preferences::Reset(); });
} // namespace
namespace {

// Far above what a settings file holds; a larger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

struct State {
    std::mutex mutex;
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
};

// Built on first use, so code that runs during static initialisation in another file can already
// reach it.
State& S() {
    static State s;
    return s;
}

std::filesystem::path FilePath() { return Folders::PersistentData() / Preferences::kFileName; }

nlohmann::json ReadFile() {
    std::filesystem::path path = FilePath();
    std::error_code ec;
    // A missing file is a normal first run: an empty object and no log entry.
    if (!std::filesystem::exists(path, ec)) return nlohmann::json::object();
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        Log::Error("Preferences: \"" + path.string() + "\" is unreadable or too large; starting empty");
        return nlohmann::json::object();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Error("Preferences: \"" + path.string() + "\" is not a JSON object; starting empty");
        return nlohmann::json::object();
    }
    nlohmann::json values = nlohmann::json::object();
    // Booleans, nulls, arrays and nested objects are dropped, so the next Save writes the file
    // without them.
    for (auto& [key, value] : parsed.items())
        if (value.is_string() || value.is_number()) values[key] = value;
    return values;
}

// Callers hold the mutex.
nlohmann::json& Values(State& s) {
    if (!s.loaded) {
        s.values = ReadFile();
        s.loaded = true;
    }
    return s.values;
}

// f runs with the mutex held, and the mutex is not recursive: calling a Preferences method from f
// would deadlock. The auto return type yields a copy, so no reference into the values outlives the
// lock.
template <class F> auto WithValues(F&& f) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return f(Values(s));
}

// The parser stores non-negative integers as unsigned, so 3000000000 in the file takes the first
// branch and gives 2147483647.
int SaturateToInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(u);
    }
    auto i = v.get<int64_t>();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}

} // namespace

void Preferences::SetString(std::string_view key, std::string_view value) {
    WithValues([&](nlohmann::json& v) { v[std::string(key)] = std::string(value); });
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return WithValues([&](nlohmann::json& v) {
        auto it = v.find(std::string(key));
        return it != v.end() && it->is_string() ? it->get<std::string>() : std::string(defaultValue);
    });
}

void Preferences::SetInt(std::string_view key, int value) {
    WithValues([&](nlohmann::json& v) { v[std::string(key)] = value; });
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    return WithValues([&](nlohmann::json& v) {
        auto it = v.find(std::string(key));
        return it != v.end() && it->is_number_integer() ? SaturateToInt(*it) : defaultValue;
    });
}

void Preferences::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; the library would write null, which ReadFile drops.
    if (!std::isfinite(value)) {
        Log::Warning("Preferences: \"" + std::string(key) + "\" cannot hold a non-finite number; not set");
        return;
    }
    // A double holds a float exactly, and 1.0f is written as 1.0, not 1, so it still passes
    // GetFloat's type test after a reload.
    WithValues([&](nlohmann::json& v) { v[std::string(key)] = static_cast<double>(value); });
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    return WithValues([&](nlohmann::json& v) {
        auto it = v.find(std::string(key));
        return it != v.end() && it->is_number_float() ? static_cast<float>(it->get<double>()) : defaultValue;
    });
}

bool Preferences::HasKey(std::string_view key) {
    return WithValues([&](nlohmann::json& v) { return v.contains(std::string(key)); });
}

void Preferences::DeleteKey(std::string_view key) {
    WithValues([&](nlohmann::json& v) { v.erase(std::string(key)); });
}

void Preferences::DeleteAll() {
    WithValues([&](nlohmann::json& v) { v = nlohmann::json::object(); });
}

bool Preferences::Save() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Values loads the file if nothing has yet, so an early Save does not replace it with an empty
    // object. Invalid UTF-8 becomes replacement characters in the file, where the strict handler
    // would throw.
    std::string text = Values(s).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::filesystem::path path = FilePath();
    std::filesystem::path temp = path;
    temp += ".tmp";
    std::error_code ec;
    {
        // The file holds the device password: for the user only.
        std::FILE* out = OpenPrivateFile(temp);
        bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        // Buffered bytes may reach the disk only at fclose, so a full disk can show up here.
        // Testing fclose first closes the file even after a failed write.
        if (out) ok = std::fclose(out) == 0 && ok;
        if (!ok) {
            Log::Error("Preferences: unable to write \"" + temp.string() + "\"");
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Error("Preferences: unable to replace \"" + path.string() + "\": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

void Preferences::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values = nlohmann::json::object();
}

} // namespace narravel::platform
