#pragma once
// The resolver's tables, filled from the record list. The list is long enough that one file holding all of
// it compiles slowly, so it is cut into sections in the files generated_records_<n>.cpp; the resolver adds the
// sections in order, so Records() keeps the list's order. Every record is in exactly one section: a record
// missing from them has no formatter (the table tests compare the list with their own).
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "api/records/generated_record_resolver.h"

namespace narravel::api::detail {

struct RecordTables {
    std::vector<const RecordType*> records;
    std::unordered_map<std::string_view, const RecordType*> byName;
    std::unordered_map<std::type_index, const RecordType*> recordByType;
    std::vector<std::unique_ptr<ApiFormatter>> formatters;
    std::unordered_map<std::type_index, const ApiFormatter*> formatterByType;

    // A record answers as itself by name and type, and as its value type std::optional<R>.
    template <class R> void AddRecord() {
        const RecordType& type = RecordTypeOf<R>();
        records.push_back(&type);
        byName.emplace(type.Name(), &type);
        recordByType.emplace(typeid(R), &type);
        AddValue<std::optional<R>>();
    }
    template <class M> void AddValue() {
        formatters.push_back(std::make_unique<ApiValueFormatter<M>>());
        formatterByType.emplace(typeid(M), formatters.back().get());
    }
};

void AddRecords1(RecordTables& tables);
void AddRecords2(RecordTables& tables);
void AddRecords3(RecordTables& tables);
void AddRecords4(RecordTables& tables);

} // namespace narravel::api::detail
