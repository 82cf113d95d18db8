// Feeds arbitrary bytes to the file store's envelope reader (it must refuse or give the payload, never
// read out of bounds or allocate what the header claims without checking), packs them and reads them
// back (the round trip must be exact), and checks the path filter on them as a path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "drama/file_store.h"
#include "fuzz_support.h"

using narravel::player::FileStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);

    if (auto payload = FileStore::Unpack(bytes)) {
        if (payload->size() > FileStore::MaxPayloadLength) std::abort();
    }

    const auto packed = FileStore::Pack(bytes);
    if (!packed) std::abort();
    const auto back = FileStore::Unpack(*packed);
    if (!back || !std::equal(back->begin(), back->end(), bytes.begin(), bytes.end())) std::abort();

    // An accepted path never climbs out of the store's folder.
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    if (FileStore::IsAcceptedPath(path)) {
        if (path.front() == '/' || path == ".." || path.starts_with("../") || path.ends_with("/..") ||
            path.find("/../") != std::string_view::npos || path.find('\0') != std::string_view::npos) {
            std::abort();
        }
    }
    return 0;
}
