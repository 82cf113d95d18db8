/*
 * Names the API codes as compile-time text constants and gathers them in one array. Text keeps the
 * leading zeros: as C++ integer literals the codes would be octal, and 010008 would not even
 * compile. The chat, asset, content and drama records spell their codes as literals, so changing a
 * constant here does not change what they send or read. A new code needs both a constant and an
 * entry in the array.
 */
#pragma once
// ApiCodes: the six-digit API codes. A request record carries its code in "id"; a response map is keyed
// by them. Codes without records ("011001", "020003", "020006", "030001" to "030003", "040001",
// "050002", "050003", "050010", "050012", "050013", "050016") are declared for completeness only.
#include <array>
#include <string_view>

namespace narravel::api::ApiCodes {

// The views point at string literals, which live as long as the program, so they can be kept and
// copied freely. Being inline, each constant is one object shared by the files that include it.
inline constexpr std::string_view k010001 = "010001";
// There is no 010002. The numbers have gaps, so counting through a range would produce codes that
// are not declared; walk kAll instead.
inline constexpr std::string_view k010003 = "010003";
inline constexpr std::string_view k010004 = "010004";
inline constexpr std::string_view k010005 = "010005";
inline constexpr std::string_view k010006 = "010006";
inline constexpr std::string_view k010007 = "010007";
inline constexpr std::string_view k010008 = "010008";
inline constexpr std::string_view k011001 = "011001";
inline constexpr std::string_view k011002 = "011002";
inline constexpr std::string_view k011003 = "011003";
inline constexpr std::string_view k011004 = "011004";
inline constexpr std::string_view k011005 = "011005";
inline constexpr std::string_view k011006 = "011006";
inline constexpr std::string_view k012001 = "012001";
inline constexpr std::string_view k012002 = "012002";
inline constexpr std::string_view k012003 = "012003";
inline constexpr std::string_view k012004 = "012004";
inline constexpr std::string_view k013001 = "013001";
inline constexpr std::string_view k013002 = "013002";
inline constexpr std::string_view k013003 = "013003";
inline constexpr std::string_view k020001 = "020001";
inline constexpr std::string_view k020002 = "020002";
inline constexpr std::string_view k020003 = "020003";
inline constexpr std::string_view k020004 = "020004";
inline constexpr std::string_view k020005 = "020005";
inline constexpr std::string_view k020006 = "020006";
inline constexpr std::string_view k020007 = "020007";
inline constexpr std::string_view k030001 = "030001";
inline constexpr std::string_view k030002 = "030002";
inline constexpr std::string_view k030003 = "030003";
inline constexpr std::string_view k040001 = "040001";
inline constexpr std::string_view k040002 = "040002";
// Besides being a code of its own, this is the key under which the replies to 012002, 012003,
// 013001, 013002 and 060004 hold the user state.
inline constexpr std::string_view k050001 = "050001";
inline constexpr std::string_view k050002 = "050002";
inline constexpr std::string_view k050003 = "050003";
inline constexpr std::string_view k050004 = "050004";
inline constexpr std::string_view k050005 = "050005";
inline constexpr std::string_view k050006 = "050006";
inline constexpr std::string_view k050007 = "050007";
inline constexpr std::string_view k050008 = "050008";
inline constexpr std::string_view k050009 = "050009";
inline constexpr std::string_view k050010 = "050010";
inline constexpr std::string_view k050011 = "050011";
inline constexpr std::string_view k050012 = "050012";
inline constexpr std::string_view k050013 = "050013";
inline constexpr std::string_view k050014 = "050014";
inline constexpr std::string_view k050015 = "050015";
inline constexpr std::string_view k050016 = "050016";
inline constexpr std::string_view k050017 = "050017";
inline constexpr std::string_view k050018 = "050018";
inline constexpr std::string_view k050019 = "050019";
inline constexpr std::string_view k060001 = "060001";
inline constexpr std::string_view k060002 = "060002";
inline constexpr std::string_view k060003 = "060003";
inline constexpr std::string_view k060004 = "060004";
inline constexpr std::string_view k070001 = "070001";
inline constexpr std::string_view k070002 = "070002";
inline constexpr std::string_view k080001 = "080001";
inline constexpr std::string_view k080002 = "080002";
inline constexpr std::string_view k090001 = "090001";

// Ascending and without duplicates; since the codes all have six digits, text order is also number
// order. The size has to be kept in step with the list by hand: with 60 declared, a 61st entry
// fails to compile, but a list of 59 compiles and leaves an empty view at the end.
inline constexpr std::array<std::string_view, 60> kAll = {
    k010001, k010003, k010004, k010005, k010006, k010007, k010008, k011001, k011002, k011003, k011004, k011005,
    k011006, k012001, k012002, k012003, k012004, k013001, k013002, k013003, k020001, k020002, k020003, k020004,
    k020005, k020006, k020007, k030001, k030002, k030003, k040001, k040002, k050001, k050002, k050003, k050004,
    k050005, k050006, k050007, k050008, k050009, k050010, k050011, k050012, k050013, k050014, k050015, k050016,
    k050017, k050018, k050019, k060001, k060002, k060003, k060004, k070001, k070002, k080001, k080002, k090001,
};

} // namespace narravel::api::ApiCodes
