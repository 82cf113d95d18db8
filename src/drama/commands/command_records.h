#pragma once
// Declares the stored form of every command record (all families) and of the chapter records they live in
// (Command, MetaCommand, Chapter, Chapter+CommandState) in a record registry. Idempotent.
#include "drama/record_registry.h"

namespace narravel::player::commands {

void RegisterCommandRecords(drama::RecordRegistry& registry);

// Per family, for callers that want one; RegisterCommandRecords calls them all (root family first: the
// others derive from its InteractiveCommand).
void RegisterRootCommandRecords(drama::RecordRegistry& registry);
void RegisterUiCommandRecords(drama::RecordRegistry& registry);
void RegisterSceneTransitionCommandRecords(drama::RecordRegistry& registry);
void RegisterScene2DCommandRecords(drama::RecordRegistry& registry);
void RegisterQteCommandRecords(drama::RecordRegistry& registry);
void RegisterExperimentalCommandRecords(drama::RecordRegistry& registry);
void RegisterAudioCommandRecords(drama::RecordRegistry& registry);

} // namespace narravel::player::commands
