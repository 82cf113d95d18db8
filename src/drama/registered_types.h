#pragma once
// Declares every record type this library stores in the process-wide record registry: the chapter records
// of the engine (Command, MetaCommand, Chapter, Chapter+CommandState), the command vocabulary, the drama
// records, the settings and the `Data` records. Call RegisterDramaRecords() once before the first read or
// write (it is cheap and safe to call again, from any thread).
#include "drama/record_registry.h"

namespace narravel::drama {

void RegisterDramaRecords();

// The same declarations into another registry (tests).
void RegisterDramaRecords(RecordRegistry& registry);

} // namespace narravel::drama
