#pragma once
// GUID text: random (version 4) identifiers in their 36-character lower-case form, for example
// "3f2b8c1e-9a4d-4e07-b5c6-0d1e2f3a4b5c". The bits come from OpenSSL's RAND_bytes (the operating system's
// strong source), so ids made on different runs and devices do not collide in practice.
#include <string>

namespace narravel::platform {

// A new random GUID: 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, joined by hyphens.
std::string NewGuid();

} // namespace narravel::platform
