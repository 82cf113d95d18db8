/*
 * Gives the language requests, calls and replies their wire layouts and fills in the one variable
 * field of each request. A caller sets the id on a call, the call is laid out as an array of its
 * requests, and each request as a map that includes its preset id. The replies are maps keyed by
 * six-digit ids.
 */
#include "api/records/language_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

// The id goes out as text, although the setter takes an integer. The request member is optional,
// so Ensure comes before the field is assigned.
void LanguageListCall::SetAppTypeId(int32_t appTypeId) { Ensure(request).appTypeId = DecimalText(appTypeId); }
void I18nCall::SetLanguageId(int32_t languageId) { Ensure(request).languageId = DecimalText(languageId); }
void LanguageCall::SetLanguageId(int32_t languageId) { Ensure(request).languageId = DecimalText(languageId); }

NARRAVEL_API_RECORD(LanguageListRequest) {
    NARRAVEL_API_MAP(LanguageListRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(appTypeId, "app_type_id"));
}
NARRAVEL_API_RECORD(I18nRequest) {
    NARRAVEL_API_MAP(I18nRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(languageId, "language_id"));
}
NARRAVEL_API_RECORD(LanguageRequest) {
    NARRAVEL_API_MAP(LanguageRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(languageId, "language_id"));
}
NARRAVEL_API_RECORD(LanguageListCall) { NARRAVEL_API_ARRAY(LanguageListCall, NARRAVEL_API_POS(request)); }
NARRAVEL_API_RECORD(I18nCall) { NARRAVEL_API_ARRAY(I18nCall, NARRAVEL_API_POS(request)); }
// Positions carry no key, so the order of the list is the layout: the language request first, the
// user state second.
NARRAVEL_API_RECORD(LanguageCall) {
    NARRAVEL_API_ARRAY(LanguageCall, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(LanguageEntry) {
    NARRAVEL_API_MAP(LanguageEntry, NARRAVEL_API_KEY(id, "id"), NARRAVEL_API_KEY(title, "title"),
                     NARRAVEL_API_KEY(version, "version"), NARRAVEL_API_KEY(iso, "iso"));
}
NARRAVEL_API_RECORD(LanguageListResponse) {
    NARRAVEL_API_MAP(LanguageListResponse, NARRAVEL_API_KEY(languages, "070001"));
}
// An entry is a bare pair, key before text. Swapping the two would exchange them without any key
// to show it.
NARRAVEL_API_RECORD(I18nEntry) { NARRAVEL_API_ARRAY(I18nEntry, NARRAVEL_API_POS(key), NARRAVEL_API_POS(text)); }
NARRAVEL_API_RECORD(I18nTable) {
    NARRAVEL_API_MAP(I18nTable, NARRAVEL_API_KEY(languageId, "language_id"), NARRAVEL_API_KEY(version, "version"),
                     NARRAVEL_API_KEY(i18n, "i18n"));
}
NARRAVEL_API_RECORD(I18nResult) { NARRAVEL_API_MAP(I18nResult, NARRAVEL_API_KEY(table, "070002")); }
// The reply is read under "050001", not under the "050007" of LanguageRequest; what comes back is
// the user state.
NARRAVEL_API_RECORD(LanguageResponse) { NARRAVEL_API_MAP(LanguageResponse, NARRAVEL_API_KEY(userState, "050001")); }

} // namespace narravel::api
