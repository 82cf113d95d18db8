/*
 * Resolves a command's dynamic type to the index of a registered type and calls the handler stored
 * at that index. The type list here and the callables in the owning table run in parallel, so both
 * must grow together.
 */
#include "engine/command_handlers.h"

#include "drama/record_registry.h"
#include "drama/registered_types.h"

namespace narravel::player {

void CommandTypeIndex::Add(const std::type_info& type, IsA isA) {
    NARRAVEL_CHECK(FindExact(type) < 0, "a second handler for one command type");
    // The unchanged size tells the calling template not to append its callable, which keeps the
    // indices aligned.
    if (FindExact(type) >= 0) return;
    types_.push_back(Entry{&type, isA});
    // A cached index, or a cached -1, may no longer be the best match once a type is added.
    resolved_.clear();
}

int CommandTypeIndex::FindExact(const std::type_info& type) const {
    for (size_t i = 0; i < types_.size(); ++i)
        if (*types_[i].type == type) return static_cast<int>(i);
    return -1;
}

int CommandTypeIndex::Resolve(const Command& command) const {
    const std::type_index type(typeid(command));
    auto it = resolved_.find(type);
    if (it != resolved_.end()) return it->second;
    const int index = ResolveUncached(command);
    resolved_.emplace(type, index);
    return index;
}

int CommandTypeIndex::ResolveUncached(const Command& command) const {
    if (int exact = FindExact(typeid(command)); exact >= 0) return exact;
    // The command vocabulary is declared once per process; the base chain comes from there.
    drama::RegisterDramaRecords();
    const auto& registry = drama::RecordRegistry::Global();
    if (const drama::RecordInfo* info = registry.FindFor(command)) {
        // The walk starts at the base because the exact type has just failed.
        for (const drama::RecordInfo* base = info->Base(); base; base = base->Base())
            if (int index = FindExact(base->Type()); index >= 0) return index;
    }
    // Not declared (or declared through a base without a handler): the deepest handled type it is.
    auto depth = [&](const std::type_info& type) {
        int d = 0;
        for (const drama::RecordInfo* r = registry.FindByType(type); r; r = r->Base())
            ++d;
        return d;
    };
    int best = -1, bestDepth = -1;
    for (size_t i = 0; i < types_.size(); ++i) {
        if (!types_[i].isA(command)) continue;
        const int d = depth(*types_[i].type);
        // An undeclared type has depth 0 and still beats the initial -1; on equal depth the
        // earlier registration stays.
        if (d > bestDepth) best = static_cast<int>(i), bestDepth = d;
    }
    return best;
}

bool CommandHandlers::Call(void* owner, StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) const {
    // The command must not be null here; CommandHandlerTable::Apply tests that first.
    const int index = apply_.Resolve(*command);
    return index >= 0 && invoke_[static_cast<size_t>(index)](owner, timeline, command, assets);
}

} // namespace narravel::player
