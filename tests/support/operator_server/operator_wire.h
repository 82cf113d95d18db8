#pragma once
// Small helpers the operator's handlers share: a record as a reply body, a request's decimal text as a
// number, and the wire form of a user's state.
#include <charconv>
#include <string>

#include "api/records/user_state_records.h"
#include "operator_server.h"

namespace narravel::test::opwire {

template <class R> std::string Body(const R& record) {
    auto bytes = api::Encode(record);
    return std::string(bytes.begin(), bytes.end());
}

// 0 when absent or not a whole decimal number.
inline int32_t Int(const api::NullableString& text) {
    int32_t value = 0;
    if (!text) return 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    return ec == std::errc() && end == text->data() + text->size() ? value : 0;
}

inline api::UserState StateOf(const OperatorUser& u) {
    api::UserState s;
    s.point = u.point;
    s.ticket = u.ticket;
    s.ruby = u.ruby;
    s.lang = u.lang;
    s.freeTicketTimeStamp = u.freeTicketTimeStamp;
    s.videoBonusTimeStamp = u.videoBonusTimeStamp;
    s.identifier = u.identifier;
    return s;
}

} // namespace narravel::test::opwire
