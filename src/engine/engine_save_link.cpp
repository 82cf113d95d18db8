/*
 * Gives the store a callback to the live variables, and restores by copying a save's variables
 * into that same map.
 */
#include "engine/engine_save_link.h"

#include "engine/engine.h"

namespace narravel::player {

void ConnectSaveDataStore(orlenna::SaveDataStore& store) {
    store.SetVariableSource([] { return &Engine::GetVariablesForWrite(); });
}

void RestoreSavedVariables(const orlenna::SaveData& save) {
    if (!save.variables) return;
    VariableMap& live = Engine::GetVariablesForWrite();
    live = *save.variables;
}

} // namespace narravel::player
