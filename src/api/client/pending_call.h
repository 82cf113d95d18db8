#pragma once
// PendingCall: a facade operation as a Pending result, for routines. The operations keep their callbacks;
// this turns any one of them into a value to await:
//
//     Result<std::vector<std::string>, Failure> titles =
//         co_await PendingCall(server, &GameServer::DownloadLanguageList);
//     auto login = co_await PendingCall(server, &GameServer::Login, user, package, referrer);
//     if (login) { auto& [drama, constants, bonus, status] = login.Value(); ... }
//
// It fits every operation whose last two parameters are its success and failure callbacks: the Pending's
// value is the success callback's argument (nothing for none, a tuple for several), its error the failure
// callback's (a Failure for the game server). The operation starts inside the call, with the other
// arguments as given; one that answers at once leaves the Pending already complete. An operation whose
// facade is destroyed first never completes it (a routine awaiting it waits until it is stopped).
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "api/client/failure.h"
#include "platform/core/pending.h"

namespace narravel::api {
namespace pending_call {

// What a success callback's arguments become: nothing, the one value, or a tuple of them.
template <class... A> struct ValueOf { using Type = std::tuple<std::decay_t<A>...>; };
template <> struct ValueOf<> { using Type = void; };
template <class A> struct ValueOf<A> { using Type = std::decay_t<A>; };

template <class Callback> struct Success;
template <class... A> struct Success<std::function<void(A...)>> {
    using Value = typename ValueOf<A...>::Type;
    template <class P> static std::function<void(A...)> Completing(P pending) {
        return [pending](A... args) mutable {
            if constexpr (sizeof...(A) == 0)
                pending.Succeed();
            else if constexpr (sizeof...(A) == 1)
                pending.Succeed(std::move(args)...);
            else
                pending.Succeed(Value(std::move(args)...));
        };
    }
};

template <class Callback> struct Failing;
template <class E> struct Failing<std::function<void(E)>> {
    using Error = std::decay_t<E>;
    template <class P> static std::function<void(E)> Completing(P pending) {
        return [pending](E error) mutable { pending.Fail(std::move(error)); };
    }
};

template <size_t I, class... P> using Param = std::remove_cvref_t<std::tuple_element_t<I, std::tuple<P...>>>;

} // namespace pending_call

template <class Object, class... Params, class... Args>
auto PendingCall(Object& object, void (Object::*operation)(Params...), Args&&... args) {
    static_assert(sizeof...(Params) >= 2, "an operation ends in its success and failure callbacks");
    static_assert(sizeof...(Args) + 2 == sizeof...(Params), "every argument but the two callbacks is given");
    using Success = pending_call::Success<pending_call::Param<sizeof...(Params) - 2, Params...>>;
    using Failing = pending_call::Failing<pending_call::Param<sizeof...(Params) - 1, Params...>>;
    platform::Pending<typename Success::Value, typename Failing::Error> pending;
    (object.*operation)(std::forward<Args>(args)..., Success::Completing(pending), Failing::Completing(pending));
    return pending;
}

} // namespace narravel::api
