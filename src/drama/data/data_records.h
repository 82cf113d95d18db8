#pragma once
// The local records of the `Data` namespace: Data.DramaData ("drama.dat"), Data.I18NData ("lang.dat"),
// Data.UG ("ug"), Data.LocalSaveData (save file root) and the analytics records ("anl.dat").
// Data.LegacyVarsData travels as JSON only and is not declared.
#include "drama/data/analytics_data.h"
#include "drama/data/drama_data.h"
#include "drama/data/i18n_data.h"
#include "drama/data/ug.h"
#include "drama/record_registry.h"

namespace narravel::data {

void RegisterDataRecords(drama::RecordRegistry& registry);

} // namespace narravel::data
