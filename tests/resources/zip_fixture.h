#pragma once
// Builds small ZIP archives for tests with libzip, in memory or in a file; entries are stored or deflated.
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace narravel::test {

struct ZipFixtureEntry {
    std::string name;
    std::string data;
    bool deflate = false;
    bool directory = false;
};

// The archive's bytes. Throws when libzip refuses, which only a broken test would cause.
inline std::vector<std::uint8_t> BuildZip(const std::vector<ZipFixtureEntry>& entries) {
    // An in-memory buffer source that libzip writes the archive into; kept past zip_close to read it back.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) throw std::runtime_error("zip_source_buffer_create failed");
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open_from_source failed");
    zip_source_keep(target);
    for (const auto& e : entries) {
        zip_int64_t index = -1;
        if (e.directory) {
            index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip frees the copy once it has written the archive.
            void* copy = nullptr;
            if (!e.data.empty()) {
                copy = std::malloc(e.data.size());
                std::memcpy(copy, e.data.data(), e.data.size());
            }
            zip_source_t* source = zip_source_buffer(archive, copy, e.data.size(), copy != nullptr ? 1 : 0);
            index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) throw std::runtime_error(std::string("zip add failed: ") + zip_strerror(archive));
        if (!e.directory) {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    std::vector<std::uint8_t> bytes;
    zip_stat_t st;
    if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(target) == 0) {
        bytes.resize(st.size);
        const zip_int64_t n = zip_source_read(target, bytes.data(), bytes.size());
        zip_source_close(target);
        if (n != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
    }
    zip_source_free(target);
    zip_error_fini(&error);
    if (bytes.empty()) throw std::runtime_error("reading the built archive failed");
    return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Offset of the first central-directory header ("PK\1\2"), or npos.
inline std::size_t CentralDirectoryOffset(const std::vector<std::uint8_t>& zip) {
    for (std::size_t i = 0; i + 4 <= zip.size(); ++i) {
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) return i;
    }
    return std::string::npos;
}

inline void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rewrites the declared uncompressed size of the first entry in its local and central headers.
inline void SetFirstEntryDeclaredSize(std::vector<std::uint8_t>& zip, std::uint32_t size) {
    PutLe32(zip, 22, size);                               // local file header
    PutLe32(zip, CentralDirectoryOffset(zip) + 24, size); // central directory header
}

} // namespace narravel::test
