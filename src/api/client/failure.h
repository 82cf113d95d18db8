#pragma once
// Failure: how a facade operation ends when it cannot finish. It carries the operation's text as the
// operations have always given it, and a kind that callers branch on (never on how the text looks).
// It converts to and from its text, so a callback written for the text alone still takes it.
#include <string>
#include <utility>

namespace narravel::api {

enum class FailureKind {
    // The text is for the log: a fault of the facade, the reply or the call.
    Message,
    // The text is a key of the text table: show its translation to the reader.
    TextKey,
};

struct Failure {
    FailureKind kind = FailureKind::Message;
    std::string message;

    Failure() = default;
    Failure(std::string text, FailureKind k = FailureKind::Message) : kind(k), message(std::move(text)) {}
    Failure(const char* text, FailureKind k = FailureKind::Message) : kind(k), message(text) {}
    operator const std::string&() const& { return message; }
    operator std::string() && { return std::move(message); }
};

} // namespace narravel::api
