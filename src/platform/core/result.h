#pragma once
// Result<T, E>: how an operation ended: a value of T (nothing for void) or an error of E. Asking a success
// for its error or a failure for its value is a programmer error.
//
//     Result<int, std::string> r = Result<int, std::string>::Success(3);
//     if (r) use(r.Value()); else Log::Error(r.Error());
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/check.h"

namespace narravel::platform {

template <class T, class E> class Result {
public:
    // What a success holds: T, or an empty value for void.
    using ValueType = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    static Result Success() requires std::is_void_v<T> { return Result(std::in_place_index<0>); }
    static Result Success(ValueType value) requires(!std::is_void_v<T>) {
        return Result(std::in_place_index<0>, std::move(value));
    }
    static Result Failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool Ok() const { return data_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    const ValueType& Value() const& requires(!std::is_void_v<T>) {
        NARRAVEL_CHECK(Ok(), "the value of a failed result");
        return std::get<0>(data_);
    }
    ValueType& Value() & requires(!std::is_void_v<T>) {
        NARRAVEL_CHECK(Ok(), "the value of a failed result");
        return std::get<0>(data_);
    }
    ValueType&& Value() && requires(!std::is_void_v<T>) {
        NARRAVEL_CHECK(Ok(), "the value of a failed result");
        return std::get<0>(std::move(data_));
    }
    const E& Error() const {
        NARRAVEL_CHECK(!Ok(), "the error of a successful result");
        return std::get<1>(data_);
    }

private:
    template <size_t I, class... A>
    explicit Result(std::in_place_index_t<I> at, A&&... args) : data_(at, std::forward<A>(args)...) {}

    std::variant<ValueType, E> data_; // by index: T and E may be the same type
};

} // namespace narravel::platform
