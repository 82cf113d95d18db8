#pragma once
// Helpers shared by the facade's source files (not part of its interface).
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "api/client/game_server.h"

namespace narravel::api {

namespace game_server_detail {

// Calls a callback that may be empty.
template <class F, class... A> void Call(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}

// Ends an operation in its failure. A text alone is for the log (FailureKind::Message); a key of the text
// table says so: {"KEY", FailureKind::TextKey}.
inline void Fail(const GameServer::OnFailure& onFailure, Failure failure) { Call(onFailure, std::move(failure)); }

// The API client's failure (the transport's or the server's words, for the log) as the operation's failure.
inline ApiClient::OnFailureText Forward(GameServer::OnFailure onFailure) {
    return [onFailure = std::move(onFailure)](std::string message) { Fail(onFailure, std::move(message)); };
}

inline std::string Text(const std::optional<std::string>& s) { return s.value_or(std::string()); }

// Makes sure the record types of the local caches are declared.
void EnsureRecords();

} // namespace game_server_detail

} // namespace narravel::api
