#include "platform/audio/sound_file_reader.h"

#include <sndfile.h>

namespace narravel::platform {

std::string_view ToString(AudioFormat format) {
    switch (format) {
    case AudioFormat::Wav:
        return "WAV";
    case AudioFormat::Mp3:
        return "MP3";
    case AudioFormat::Aiff:
        return "AIFF";
    case AudioFormat::OggVorbis:
        return "Ogg Vorbis";
    }
    return "unknown";
}

// libsndfile's virtual I/O over a byte source, with this reader's own position.
struct SoundFileReader::Io {
    std::shared_ptr<const AudioByteSource> bytes;
    int64_t position = 0;

    static sf_count_t Length(void* user) { return static_cast<Io*>(user)->bytes->Size(); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        Io& io = *static_cast<Io*>(user);
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? io.position : io.bytes->Size();
        const int64_t target = base + offset;
        if (target < 0) return -1;
        io.position = target;
        return target;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* user) {
        Io& io = *static_cast<Io*>(user);
        if (count <= 0) return 0;
        const int64_t n = io.bytes->ReadAt(io.position, {static_cast<uint8_t*>(out), size_t(count)});
        io.position += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* user) { return static_cast<Io*>(user)->position; }
};

namespace {

bool MatchesFormat(int sfFormat, AudioFormat expected) {
    const int major = sfFormat & SF_FORMAT_TYPEMASK, minor = sfFormat & SF_FORMAT_SUBMASK;
    switch (expected) {
    case AudioFormat::Wav:
        return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
    case AudioFormat::Aiff:
        return major == SF_FORMAT_AIFF;
    case AudioFormat::OggVorbis:
        return major == SF_FORMAT_OGG && minor == SF_FORMAT_VORBIS;
    case AudioFormat::Mp3:
        return major == SF_FORMAT_MPEG;
    }
    return false;
}

} // namespace

std::unique_ptr<SoundFileReader> SoundFileReader::Open(std::shared_ptr<const AudioByteSource> bytes,
                                                       AudioFormat expected, std::string& error) {
    if (!bytes || bytes->Size() <= 0) {
        error = "no data";
        return nullptr;
    }
    std::unique_ptr<SoundFileReader> reader(new SoundFileReader());
    reader->io_ = std::make_unique<Io>();
    reader->io_->bytes = std::move(bytes);
    SF_VIRTUAL_IO vio{&Io::Length, &Io::Seek, &Io::Read, &Io::Write, &Io::Tell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&vio, SFM_READ, &info, reader->io_.get());
    if (!file) {
        // The bytes come from memory: libsndfile's "file does not exist" (its error 7) is what its MPEG
        // decoder gives for data it finds no frame in.
        const std::string why = sf_error(nullptr) == 7 ? "no decodable audio frames" : sf_strerror(nullptr);
        error = std::string("not a readable ") + std::string(ToString(expected)) + " file (" + why + ")";
        return nullptr;
    }
    reader->file_ = file;
    if (!MatchesFormat(info.format, expected)) {
        error = "the data is not " + std::string(ToString(expected));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > kMaxChannels) {
        error = std::to_string(info.channels) + " channels (mono and stereo are played)";
        return nullptr;
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        error = "sample rate " + std::to_string(info.samplerate) + " Hz is out of range";
        return nullptr;
    }
    if (info.frames <= 0) {
        error = "no audio frames";
        return nullptr;
    }
    reader->channels_ = info.channels;
    reader->frequency_ = info.samplerate;
    reader->frames_ = info.frames;
    reader->format_ = expected;
    return reader;
}

SoundFileReader::~SoundFileReader() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

int64_t SoundFileReader::Read(std::span<int16_t> out) {
    const sf_count_t frames = sf_count_t(out.size() / size_t(channels_));
    if (frames <= 0 || failed_) return 0;
    SNDFILE* file = static_cast<SNDFILE*>(file_);
    const sf_count_t n = sf_readf_short(file, out.data(), frames);
    if (n < frames && sf_error(file) != SF_ERR_NO_ERROR) failed_ = true;
    return n > 0 ? int64_t(n) : 0;
}

bool SoundFileReader::Seek(int64_t frame) {
    failed_ = false;
    return sf_seek(static_cast<SNDFILE*>(file_), sf_count_t(frame), SEEK_SET) >= 0;
}

} // namespace narravel::platform
