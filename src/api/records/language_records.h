#pragma once
// The language list (070001), the text table of one language (070002) and the player's language on the
// server (050007). A language is named on the wire by the integer id of its LanguageEntry.
#include <string>

#include "api/records/record_type.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

struct LanguageListRequest {
    NullableString id = "070001";
    NullableString appTypeId;
};
struct I18nRequest {
    NullableString id = "070002";
    NullableString languageId;
};
struct LanguageRequest {
    NullableString id = "050007";
    NullableString languageId;
};

struct LanguageListCall {
    std::optional<LanguageListRequest> request = LanguageListRequest{};
    void SetAppTypeId(int32_t appTypeId);
};
struct I18nCall {
    std::optional<I18nRequest> request = I18nRequest{};
    void SetLanguageId(int32_t languageId);
};
struct LanguageCall {
    std::optional<LanguageRequest> request = LanguageRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    void SetLanguageId(int32_t languageId);
};

struct LanguageEntry {
    int32_t id = 0;
    NullableString title;   // the client names the language by it
    NullableString version; // of the language's text table
    NullableString iso;
};
struct LanguageListResponse {
    NullableList<LanguageEntry> languages;
};

struct I18nEntry {
    NullableString key;
    NullableString text;
};
struct I18nTable {
    int32_t languageId = 0;
    NullableString version;
    NullableList<I18nEntry> i18n;
};
struct I18nResult {
    std::optional<I18nTable> table;
};
struct LanguageResponse {
    std::optional<UserState> userState;
};

NARRAVEL_API_RECORD(LanguageListRequest);
NARRAVEL_API_RECORD(I18nRequest);
NARRAVEL_API_RECORD(LanguageRequest);
NARRAVEL_API_RECORD(LanguageListCall);
NARRAVEL_API_RECORD(I18nCall);
NARRAVEL_API_RECORD(LanguageCall);
NARRAVEL_API_RECORD(LanguageEntry);
NARRAVEL_API_RECORD(LanguageListResponse);
NARRAVEL_API_RECORD(I18nEntry);
NARRAVEL_API_RECORD(I18nTable);
NARRAVEL_API_RECORD(I18nResult);
NARRAVEL_API_RECORD(LanguageResponse);

} // namespace narravel::api
