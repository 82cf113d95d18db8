/*
 * Opens a ZIP archive through libzip from a path, a byte buffer or an input stream, and reads its
 * entries into memory. The three ways of opening differ in how they obtain the libzip handle; each
 * ends in Adopt, which takes the handle over and builds the entry table once. For memory and
 * stream archives a Source holds the data libzip reads, so it has to outlive the handle. Extract
 * checks a request against the entry table and leaves the reading to ReadAll.
 */
#include "platform/data/zip_archive.h"

#include <zip.h>

#include <filesystem>

namespace narravel::platform {

// Held by unique_ptr so that its address stays the same while ownership moves into the archive:
// libzip keeps a raw pointer to this object or to its bytes. Either `bytes` or `stream` is filled,
// and an archive opened from a path has no Source.
struct ZipArchive::Source {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<std::istream> stream;
    std::uint64_t streamSize = 0;
    std::uint64_t offset = 0;
    zip_error_t error{};

    Source() { zip_error_init(&error); }
    ~Source() { zip_error_fini(&error); }
};

namespace {

// Copies the message before zip_error_fini, which may free the string behind it. The error is
// finished here, so the caller must not finish it again.
std::string ErrorText(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    return ErrorText(error);
}

bool SeekStream(ZipArchive::Source& s, std::uint64_t offset) {
    // A stream in a failed state does not seek, so flags left by an earlier read are cleared
    // first.
    s.stream->clear();
    s.stream->seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    if (!*s.stream) return false;
    s.offset = offset;
    return true;
}

// Clamps a read to the size measured at opening; 0 tells libzip that the end is reached. With
// streamSize 100 and offset 90, a request for 64 bytes reads 10 and moves offset to 100, and the
// next request returns 0. The subtraction needs offset to be at most streamSize.
zip_int64_t StreamRead(ZipArchive::Source& s, void* data, zip_uint64_t length) {
    const std::uint64_t left = s.streamSize - s.offset;
    const std::uint64_t want = length < left ? length : left;
    if (want == 0) return 0;
    s.stream->read(static_cast<char*>(data), static_cast<std::streamsize>(want));
    const auto got = static_cast<std::uint64_t>(s.stream->gcount());
    if (got != want) {
        zip_error_set(&s.error, ZIP_ER_READ, 0);
        return -1;
    }
    s.offset += got;
    return static_cast<zip_int64_t>(got);
}

// libzip source over a seekable std::istream: libzip asks for reads, seeks and the total size.
zip_int64_t StreamCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& s = *static_cast<ZipArchive::Source*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return SeekStream(s, 0) ? 0 : (zip_error_set(&s.error, ZIP_ER_SEEK, 0), -1);
    case ZIP_SOURCE_READ:
        return StreamRead(s, data, length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s.error);
        if (st == nullptr) return -1;
        zip_stat_init(st);
        st->size = s.streamSize;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SEEK: {
        // Turns a request relative to the start, the current position or the end into an absolute
        // offset, and rejects one outside 0 to streamSize. StreamRead depends on that range.
        const zip_int64_t target = zip_source_seek_compute_offset(s.offset, s.streamSize, data, length, &s.error);
        if (target < 0) return -1;
        return SeekStream(s, static_cast<std::uint64_t>(target)) ? 0 : (zip_error_set(&s.error, ZIP_ER_SEEK, 0), -1);
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(s.offset);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.error, data, length);
    case ZIP_SOURCE_FREE:
        return 0; // the Source is owned by the ZipArchive
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
        zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Takes the source: on failure it is freed here.
zip_t* OpenFromSource(zip_source_t* source, std::string& error) {
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zerror);
    if (archive == nullptr) {
        zip_source_free(source);
        error = ErrorText(zerror);
        return nullptr;
    }
    zip_error_fini(&zerror);
    return archive;
}

} // namespace

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size == 0) {
        error = ErrorText(ZIP_ER_NOZIP); // libzip would take an empty file for an empty archive
        return nullptr;
    }
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive == nullptr) {
        error = ErrorText(code);
        return nullptr;
    }
    return Adopt(archive, nullptr, error);
}

std::unique_ptr<ZipArchive> ZipArchive::OpenMemory(std::vector<std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = ErrorText(ZIP_ER_NOZIP);
        return nullptr;
    }
    auto holder = std::make_unique<Source>();
    holder->bytes = std::move(bytes);
    zip_error_t zerror;
    zip_error_init(&zerror);
    // The 0 tells libzip not to free the buffer, which stays with `holder`. Moving the unique_ptr
    // later leaves the bytes where they are.
    zip_source_t* source = zip_source_buffer_create(holder->bytes.data(), holder->bytes.size(), 0, &zerror);
    if (source == nullptr) {
        error = ErrorText(zerror);
        return nullptr;
    }
    zip_error_fini(&zerror);
    zip_t* archive = OpenFromSource(source, error);
    if (archive == nullptr) return nullptr;
    return Adopt(archive, std::move(holder), error);
}

std::unique_ptr<ZipArchive> ZipArchive::OpenStream(std::unique_ptr<std::istream> stream, std::string& error) {
    if (!stream || !*stream) {
        error = ErrorText(ZIP_ER_READ);
        return nullptr;
    }
    auto holder = std::make_unique<Source>();
    holder->stream = std::move(stream);
    // The size comes from seeking to the end. The position this leaves does not matter, because
    // ZIP_SOURCE_OPEN goes back to 0.
    holder->stream->seekg(0, std::ios::end);
    const std::streamoff end = holder->stream->tellg();
    if (!*holder->stream || end < 0) {
        error = ErrorText(ZIP_ER_SEEK);
        return nullptr;
    }
    if (end == 0) {
        error = ErrorText(ZIP_ER_NOZIP);
        return nullptr;
    }
    holder->streamSize = static_cast<std::uint64_t>(end);
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* source = zip_source_function_create(StreamCallback, holder.get(), &zerror);
    if (source == nullptr) {
        error = ErrorText(zerror);
        return nullptr;
    }
    zip_error_fini(&zerror);
    zip_t* archive = OpenFromSource(source, error);
    if (archive == nullptr) return nullptr;
    return Adopt(archive, std::move(holder), error);
}

// The handle and source are stored before ReadEntries runs, so if that fails the destructor of
// `result` discards the handle first and the source after it.
std::unique_ptr<ZipArchive> ZipArchive::Adopt(zip* archive, std::unique_ptr<Source> source, std::string& error) {
    std::unique_ptr<ZipArchive> result(new ZipArchive());
    result->archive_ = archive;
    result->source_ = std::move(source);
    if (!result->ReadEntries(error)) return nullptr;
    return result;
}

ZipArchive::~ZipArchive() {
    // The archive reads from source_, so it goes first.
    if (archive_ != nullptr) zip_discard(archive_);
}

// Runs once, before the archive is handed out. The table does not change afterwards, so Entries()
// can return it without taking the mutex.
bool ZipArchive::ReadEntries(std::string& error) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) {
        error = zip_strerror(archive_);
        return false;
    }
    // Checked before the reserve, so a huge count is refused without allocating for it.
    if (static_cast<std::uint64_t>(count) > kMaxEntries) {
        error = "too many entries (" + std::to_string(count) + ")";
        return false;
    }
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) {
            error = zip_strerror(archive_);
            return false;
        }
        // libzip marks the fields it filled in. Without a valid size, Extract would have nothing
        // to compare with the limit or to size its buffer by.
        if ((st.valid & ZIP_STAT_NAME) == 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
            error = "entry " + std::to_string(i) + " has no name or size";
            return false;
        }
        Entry entry;
        // A bad entry ends the loop instead of being skipped, so an entry's position in entries_
        // equals its libzip index. Extract uses one index for both.
        entry.index = static_cast<std::uint64_t>(i);
        entry.name = st.name;
        entry.isDirectory = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
        entry.size = st.size;
        entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entries_.push_back(std::move(entry));
    }
    return true;
}

bool ZipArchive::Extract(std::uint64_t index, std::vector<std::uint8_t>& out, std::uint64_t maxSize,
                         std::string& error) const {
    // A libzip handle must not be used by two threads at once, so the lock is held until the entry
    // is fully read.
    std::lock_guard lock(mutex_);
    if (index >= entries_.size()) {
        error = "no entry " + std::to_string(index);
        return false;
    }
    const Entry& entry = entries_[index];
    if (entry.size > maxSize) {
        error = "entry " + entry.name + " is " + std::to_string(entry.size) + " bytes, above the limit of " +
                std::to_string(maxSize);
        return false;
    }
    if (entry.encrypted) {
        error = "entry " + entry.name + " is encrypted";
        return false;
    }
    return ReadAll(index, out, entry.size, error);
}

// Expects mutex_ to be held. Data is gathered in a local buffer and moved to `out` only after the
// last check, so a failure leaves the caller's vector as it was.
bool ZipArchive::ReadAll(std::uint64_t index, std::vector<std::uint8_t>& out, std::uint64_t size,
                         std::string& error) const {
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (file == nullptr) {
        error = zip_strerror(archive_);
        return false;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    std::uint64_t got = 0;
    bool ok = true;
    // zip_fread may return less than asked, hence the loop. An entry of size 0 skips it and goes
    // straight to the probe below.
    while (ok && got < size) {
        const zip_int64_t n = zip_fread(file, data.data() + got, size - got);
        if (n < 0) {
            error = zip_file_strerror(file);
            ok = false;
        } else if (n == 0) {
            error = "entry data ends after " + std::to_string(got) + " of " + std::to_string(size) + " bytes";
            ok = false;
        } else {
            got += static_cast<std::uint64_t>(n);
        }
    }
    if (ok) {
        // One more read reaches the end of the entry, where the CRC is checked, and catches data that goes
        // on past its declared size.
        std::uint8_t probe = 0;
        const zip_int64_t n = zip_fread(file, &probe, 1);
        if (n < 0) {
            error = zip_file_strerror(file);
            ok = false;
        } else if (n > 0) {
            error = "entry data is longer than its declared " + std::to_string(size) + " bytes";
            ok = false;
        }
    }
    // Closing comes after the error text is copied, since the string from zip_file_strerror
    // belongs to `file`.
    zip_fclose(file);
    if (ok) out = std::move(data);
    return ok;
}

} // namespace narravel::platform
