/*
 * Creates command ids by asking the platform for a GUID.
 */
#include "engine/command.h"

#include "platform/crypto/guid.h"

namespace narravel::player {

std::string Command::NewId() { return platform::NewGuid(); }

} // namespace narravel::player
