/*
 * Keeps the process-wide, ordered list of engine modules that the engine's walks go through.
 * Registration, removal and module destruction all edit the one list behind S(), and each edit
 * raises its version, so a walk over an earlier copy notices that it must recheck membership.
 * While the list is locked, registering and unregistering silently do nothing. Owned modules
 * removed during a walk are parked as retired, so a call still running inside one can finish.
 */
#include "engine/engine_module_list.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/check.h"
#include "platform/core/log.h"

namespace narravel::player {

namespace engine_detail {

Statics& S() {
    static Statics statics;
    return statics;
}

} // namespace engine_detail

namespace {

using engine_detail::ModuleRecord;
using engine_detail::S;

std::string DescribeModule(const EngineModule* module) { return module ? typeid(*module).name() : "null"; }

} // namespace

// --- registration -----------------------------------------------------------------------------------

void Engine::RegisterModuleOfType(EngineModule* module, std::type_index type, bool replace, int order) {
    NARRAVEL_CHECK(module != nullptr, "a null engine module registered");
    auto& s = S();
    if (s.modulesLocked || !module) return;
    // Holds at most one record per type: without `replace` the newcomer is dropped, with it the
    // old record goes and the new one joins at the front or back, not in the old slot.
    auto same = std::find_if(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.type == type; });
    if (same != s.modules.end()) {
        if (!replace) return;
        s.modules.erase(same);
    }
    if (order < 0)
        s.modules.insert(s.modules.begin(), ModuleRecord{module, type});
    else
        s.modules.push_back(ModuleRecord{module, type});
    ++s.version;
}

void Engine::UnregisterModuleImpl(EngineModule* module) {
    auto& s = S();
    if (s.modulesLocked) return;
    auto it =
        std::find_if(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.module == module; });
    if (it == s.modules.end()) return;
    s.modules.erase(it);
    ++s.version;
}

EngineModule::~EngineModule() {
    if (engine_detail::gStaticsDestroyed) return;
    auto& s = S();
    auto it = std::find_if(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.module == this; });
    if (it == s.modules.end()) return;
    s.modules.erase(it);
    ++s.version;
}

void Engine::AdoptModule(std::unique_ptr<EngineModule> module, std::type_index type) {
    EngineModule* raw = module.get();
    S().owned.push_back(std::move(module));
    RegisterModuleOfType(raw, type, false, 0);
}

void Engine::RemoveOwnedModuleOfType(std::type_index type) {
    auto& s = S();
    for (auto it = s.owned.begin(); it != s.owned.end();) {
        if (std::type_index(typeid(**it)) == type) {
            UnregisterModuleImpl(it->get());
            // The module may be on the call stack, so ownership moves out first and the erase
            // drops only an empty pointer. Outside a walk the erase destroys the module, and its
            // destructor also removes a record that a locked list refused to give up.
            if (s.walkDepth > 0) s.retired.push_back(std::move(*it));
            it = s.owned.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<EngineModule*> Engine::Modules() {
    std::vector<EngineModule*> out;
    for (const auto& r : S().modules)
        out.push_back(r.module);
    return out;
}

bool Engine::ModulesLocked() { return S().modulesLocked; }

void Engine::ResetStaticsForTesting() {
    auto& s = S();
    // Emptied before the owned modules go, so their destructors find no record; the new version
    // makes a running walk skip the rest of its snapshot.
    s.modules.clear();
    ++s.version;
    s.modulesLocked = false;
    s.pointerOverUi = nullptr;
    if (s.walkDepth > 0)
        for (auto& m : s.owned)
            s.retired.push_back(std::move(m));
    s.owned.clear();
    s.unhandledReported.clear();
}

void Engine::SetPointerOverUiQuery(std::function<bool()> query) { S().pointerOverUi = std::move(query); }

bool Engine::StillRegistered(EngineModule* module, uint64_t version) {
    const auto& s = S();
    // An equal version means the list still matches the snapshot, so the search runs only after an
    // edit.
    if (s.version == version) return true;
    return std::any_of(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.module == module; });
}

void Engine::ReportModuleException(const EngineModule* module, const char* operation, const char* message) {
    platform::Log::Error(std::string("Exception in engine module ") + DescribeModule(module) + " " + operation + ": " +
                         message);
}

} // namespace narravel::player
