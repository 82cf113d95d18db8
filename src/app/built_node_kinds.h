#pragma once
// The one place that knows every node kind this build holds. Whatever makes a scene (the player, the
// tool's play, tests that play a drama) adds them through here, so no scene silently lacks a kind.
#include "platform/core/entity.h"

namespace narravel::app {

// Declares the scene records and every built kind's description records, so that scene files naming any
// of them read (and pack) without a scene being made; safe to call again.
void RegisterBuiltNodeRecords();

// Adds the core kinds and every built kind (image, particles, skeletal) to the entity that hosts the
// scene's node kinds, declaring their records.
void AddBuiltNodeKinds(platform::Entity& host);

} // namespace narravel::app
