// The numbered test record types 65 .. 129, in a file of their own so that the two halves compile in
// parallel (each type's record templates take a noticeable part of a second to compile).
#include <array>
#include <string>
#include <utility>

#include "support/test_records.h"

namespace narravel::test::detail {
namespace {

constexpr int kFirst = 65;
constexpr int kCount = 65;

// One small function per type: one function holding every declaration is slow to optimise.
template <int N> [[gnu::noinline]] void DeclareOne(drama::RecordRegistry& r) {
    NARRAVEL_RECORD(r, TestNumbered<N>, "Test.Numbered" + std::to_string(N), value);
}

using Declare = void (*)(drama::RecordRegistry&);
using Make = platform::RecordPtr (*)();

template <int... I> constexpr std::array<Declare, sizeof...(I)> Declarers(std::integer_sequence<int, I...>) {
    return {&DeclareOne<kFirst + I>...};
}
template <int... I> constexpr std::array<Make, sizeof...(I)> Makers(std::integer_sequence<int, I...>) {
    return {+[]() -> platform::RecordPtr { return std::make_shared<TestNumbered<kFirst + I>>(); }...};
}

} // namespace

void DeclareNumberedHigh(drama::RecordRegistry& r) {
    for (Declare d : Declarers(std::make_integer_sequence<int, kCount>{}))
        d(r);
}

void MakeNumberedHigh(int count, std::vector<platform::RecordPtr>& out) {
    static constexpr auto kMakers = Makers(std::make_integer_sequence<int, kCount>{});
    for (int i = 0; i < kCount && kFirst + i < count; ++i)
        out.push_back(kMakers[size_t(i)]());
}

} // namespace narravel::test::detail
