#pragma once
// Where the engine and the save store meet: a save stores the engine's live story variables, and a
// loaded save puts them back before the story resumes. The app calls both once it has the store.
#include "drama/save_data.h"
#include "drama/save_data_store.h"

namespace narravel::player {

// Installs the engine's live variables (Engine::GetVariablesForWrite) as the store's variable source.
void ConnectSaveDataStore(orlenna::SaveDataStore& store);

// Replaces the engine's story variables with those of the save (nothing when it has none); the listeners
// are told on the next frame. Call it after SetChapter, which empties them, and before Load.
void RestoreSavedVariables(const orlenna::SaveData& save);

} // namespace narravel::player
