#pragma once
// TlsTrust: the one setting of which certificate authorities every https connection of the process trusts
// (the HTTP client, content downloads, the video decoder's web streams). Empty: the system's CA store.
// A PEM file of CAs replaces it, for a server with a private certificate (a local operator server, the
// tests' throw-away CA). Verification itself is never turned off. The setting lasts for the whole process.
// Thread-safe: the video decoder reads it on its own thread.
#include <string>

namespace narravel::platform {

class TlsTrust {
public:
    static void SetCaFile(std::string path);
    static std::string CaFile();
    // The CA file to hand a TLS library that needs one named: the set file, else the system's bundle.
    static std::string CaFileOrSystem();
};

} // namespace narravel::platform
