// The audio clip loaders: roads, format detection, naming, what they hold, and damaged files.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "platform/audio/audio_byte_source.h"
#include "resources/asset_batch_loader.h"
#include "resources/audio_clip_loader.h"
#include "resources/local_directory_provider.h"
#include "support/log_capture.h"
#include "support/memory_provider.h"
#include "support/sound_fixtures.h"

namespace narravel::player {
namespace {

using platform::AudioClip;
using platform::AudioFormat;
using platform::FileByteSource;
using Bytes = std::vector<uint8_t>;

// Half a second at this rate is 11025 sample frames, the count the damaged-header test expects
// back exactly.
constexpr int kRate = 22050;

// Half a second of mono is the default, so tests that count decoded values or check lengths rely
// on both defaults. The channel count goes to the tone and to the encoder alike; if the two
// differed, interleaved samples would be read with the wrong frame size.
Bytes Sound(AudioFormat format, double seconds = 0.5, int channels = 1) {
    return test::Encode(test::Tone(440, seconds, kRate, channels, 0.5), channels, kRate, format);
}

// Writes the lowest byte first, the order in which RIFF stores its numbers. It goes through at(),
// so an offset past the end throws instead of writing outside the buffer.
void PutU32LE(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

// Gives the offset of the first match, or npos when the tag is absent. Callers add field offsets
// to the result, so they must check for npos first: npos + 8 would wrap round to a small,
// valid-looking offset.
size_t Find(const Bytes& b, std::string_view tag) {
    auto it = std::search(b.begin(), b.end(), tag.begin(), tag.end());
    return it == b.end() ? std::string::npos : size_t(it - b.begin());
}

// Gives each test its own folder and makes it the source of the process-wide ResourceProvider, so
// loaders that are handed a bare name find the files that Write puts there.
class AudioClipLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so files left by one test cannot satisfy
        // another one that expects a missing file.
        dir_ = std::filesystem::temp_directory_path() /
               ("narravel_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        provider_ = std::make_shared<LocalDirectoryProvider>(dir_.string());
        ResourceProvider::SetProvider(provider_);
    }
    // The provider is unregistered before its folder is deleted, so the global never points at a
    // directory that is gone.
    void TearDown() override {
        ResourceProvider::SetProvider(nullptr);
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are flushed
    // before a loader opens the file. Binary mode keeps 0x0A bytes in the sound data from being
    // expanded on platforms that translate line ends.
    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Works for both loader types because they share Load and result. The callback writes to a
    // local by reference, so it has to run before Load returns, which the check on done also
    // asserts. The returned pointer is a second owner beside loader.result.
    template <class Loader> std::shared_ptr<AudioClip> LoadWith(Loader& loader, const std::string& name) {
        bool done = false;
        loader.Load({name}, [&] { done = true; });
        EXPECT_TRUE(done);
        return loader.result;
    }

    std::filesystem::path dir_;
    std::shared_ptr<LocalDirectoryProvider> provider_;
};

TEST_F(AudioClipLoaderTest, StreamingLoaderHoldsTheFileUntilDestroy) {
    Write("music.ogg", Sound(AudioFormat::OggVorbis, 1.0, 2));
    // The count is shared by the whole process, so the test compares against the value before
    // loading and not against zero.
    const int before = FileByteSource::OpenCount();
    StreamingAudioClipLoader loader;
    auto clip = LoadWith(loader, "music.ogg");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_EQ(clip->name(), "music.ogg");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 1.0f, 0.05f);
    EXPECT_TRUE(loader.stream);
    EXPECT_EQ(FileByteSource::OpenCount(), before + 1);
    // The test's own reference goes first. A clip still held here could keep its file open after
    // Destroy, and the count below would not fall back.
    clip.reset();
    loader.Destroy();
    EXPECT_FALSE(loader.result);
    EXPECT_EQ(FileByteSource::OpenCount(), before);
}

TEST_F(AudioClipLoaderTest, WholeLoaderDecodesTheBytesEvenWithAFilePath) {
    Write("sfx.ogg", Sound(AudioFormat::OggVorbis));
    AudioClipLoader loader;
    auto clip = LoadWith(loader, "sfx.ogg");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->IsStreamed());
    EXPECT_FALSE(loader.stream);
    EXPECT_EQ(clip->name(), "sfx.ogg");
    // Sound made one channel, so there is one decoded value for each sample and the two counts
    // agree.
    EXPECT_EQ(clip->Pcm().size(), size_t(clip->samples()));
}

// Three bytes are one short of the four-byte Ogg magic. Streaming opens the file before it can
// know this, so the count must be back at its old value once the load has failed.
TEST_F(AudioClipLoaderTest, AStreamedFileOfThreeBytesGivesNoneAndNoOpenFile) {
    Write("short.ogg", Bytes{'O', 'g', 'g'});
    const int before = FileByteSource::OpenCount();
    StreamingAudioClipLoader loader;
    EXPECT_FALSE(LoadWith(loader, "short.ogg"));
    EXPECT_FALSE(loader.stream);
    EXPECT_EQ(FileByteSource::OpenCount(), before);
}

// Failure still has to call back: LoadWith checks that done ran, and a batch waiting on a silent
// loader would never finish. The empty name takes the same road as an unknown one.
TEST_F(AudioClipLoaderTest, MissingFilesGiveNoneForBothKinds) {
    AudioClipLoader whole;
    StreamingAudioClipLoader streamed;
    EXPECT_FALSE(LoadWith(whole, "nothing.wav"));
    EXPECT_FALSE(LoadWith(streamed, "nothing.wav"));
    EXPECT_FALSE(LoadWith(whole, ""));
}

// The loader type is chosen at each Request, while Get asks for the AudioClip they both produce,
// by name. After Destroy the batch must no longer hand out its clips.
TEST_F(AudioClipLoaderTest, BothKindsWorkThroughTheBatch) {
    Write("a.wav", Sound(AudioFormat::Wav));
    Write("b.mp3", Sound(AudioFormat::Mp3));
    AssetBatchLoader batch;
    batch.Request<StreamingAudioClipLoader>("a.wav", {});
    batch.Request<AudioClipLoader>("b.mp3", {});
    bool loaded = false;
    batch.Load([&] { loaded = true; });
    ASSERT_TRUE(loaded);
    auto a = batch.Get<AudioClip>("a.wav", {});
    auto b = batch.Get<AudioClip>("b.mp3", {});
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->IsStreamed());
    EXPECT_FALSE(b->IsStreamed());
    // MP3 stores whole frames, 576 samples or about 26 ms at this rate, and encoders add delay, so
    // the decoded length is a little off. The tolerance of 0.1 s leaves room for almost four
    // frames.
    EXPECT_NEAR(b->length(), 0.5f, 0.1f);
    batch.Destroy();
    EXPECT_FALSE(batch.Get<AudioClip>("a.wav", {}));
}

// MP3 is the fallback for everything without a known magic, the empty input included, because its
// streams may start with a tag or straight with a frame. RIFF is accepted on its first four bytes
// alone, so an AVI is called Wav here and it is left to the decoder to refuse it.
TEST(AudioFormatDetection, FirstBytesPickTheDecoder) {
    struct Case {
        const char* what;
        Bytes bytes;
        AudioFormat format;
    };
    const Case cases[] = {
        {"Ogg page", {'O', 'g', 'g', 'S', 0}, AudioFormat::OggVorbis},
        {"RIFF of any form", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, AudioFormat::Wav},
        {"AIFF", {'F', 'O', 'R', 'M'}, AudioFormat::Aiff},
        {"ID3 tag", {'I', 'D', '3', 4}, AudioFormat::Mp3},
        {"MPEG frame sync", {0xFF, 0xFB, 0x90, 0x64}, AudioFormat::Mp3},
        {"short Ogg", {'O', 'g', 'g'}, AudioFormat::Mp3},
        {"empty", {}, AudioFormat::Mp3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioClipLoader::DetectFormat(c.bytes), c.format) << c.what;
}

// Covers the road that bypasses the built-in decoders: telling URLs from paths, picking a type
// from the extension, and calling back once whether the download answers twice or there is no
// download at all.
TEST(AudioEngineDownload, UrlsAreTypedByExtensionAndAnsweredOnce) {
    EXPECT_TRUE(AudioClipLoader::IsUrl("https://x/a.ogg"));
    EXPECT_FALSE(AudioClipLoader::IsUrl("file:///x/a.ogg"));
    EXPECT_EQ(AudioClipLoader::EngineTarget("/tmp/a.wav"), "file:///tmp/a.wav");
    EXPECT_EQ(AudioClipLoader::EngineTarget("http://h/a.wav"), "http://h/a.wav");
    EXPECT_EQ(AudioClipLoader::TypeFromExtension("http://h/x.ogg"), AudioType::OggVorbis);
    EXPECT_EQ(AudioClipLoader::TypeFromExtension("http://h/x.MP3"), AudioType::Mpeg);
    EXPECT_EQ(AudioClipLoader::TypeFromExtension("http://h/x.aiff"), AudioType::Aiff);
    // The query is cut off before the extension is looked at.
    EXPECT_EQ(AudioClipLoader::TypeFromExtension("http://h/x.wav?v=2"), AudioType::Wav);
    // The dot belongs to the host, not to the last path part, so this address has no extension and
    // gets the Ogg Vorbis default.
    EXPECT_EQ(AudioClipLoader::TypeFromExtension("http://h.mp3/x"), AudioType::OggVorbis);

    std::vector<std::pair<std::string, AudioType>> asked;
    // The hook is static and this lambda refers to locals, so it must be cleared before they go
    // out of scope.
    AudioClipLoader::download = [&](const std::string& url, AudioType type, AudioClipLoader::OnLoaded done) {
        asked.emplace_back(url, type);
        auto clip = test::LevelClip(0.1, 0.5);
        done(clip);
        done(clip); // a second answer is dropped
    };
    int answers = 0;
    std::string name;
    AudioClipLoader::LoadWithEngine("https://h/voice.MP3", [&](AudioClipLoader::ClipRef clip) {
        ++answers;
        if (clip) name = clip->name();
    });
    // Clearing the hook also sets up the second half, where LoadWithEngine has nothing to call.
    AudioClipLoader::download = nullptr;
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(name, "https://h/voice.MP3");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].second, AudioType::Mpeg);

    test::LogCapture log;
    answers = 0;
    // With no download set, the caller still gets its one answer, a null clip, and is not left
    // waiting.
    AudioClipLoader::LoadWithEngine("https://h/a.ogg", [&](AudioClipLoader::ClipRef clip) {
        ++answers;
        EXPECT_FALSE(clip);
    });
    EXPECT_EQ(answers, 1);
}

// A provider that offers an address instead of a file sends both loaders to the download hook. The
// type comes from the extension, and the clip is named by the full address, not by the requested
// name.
TEST(AudioEngineDownload, UrlPathsGoToTheDownloadForBothKinds) {
    // Every name maps to a URL, as web providers do.
    test::MemoryProvider provider;
    provider.urlPrefix = "https://cdn.example/";
    std::vector<std::pair<std::string, AudioType>> asked;
    AudioClipLoader::download = [&](const std::string& url, AudioType type, AudioClipLoader::OnLoaded done) {
        asked.emplace_back(url, type);
        done(test::LevelClip(0.1, 0.5));
    };
    AudioClipLoader whole;
    StreamingAudioClipLoader streamed;
    std::string names;
    whole.LoadClip(
        "x.ogg", false, [&](AudioClipLoader::ClipRef c) { names += c ? c->name() : "none"; }, &provider);
    // The leading space joins both names in one string, so the final comparison checks their order
    // as well as their text.
    streamed.LoadClip(
        "y.MP3", true, [&](AudioClipLoader::ClipRef c) { names += " " + (c ? c->name() : "none"); }, &provider);
    AudioClipLoader::download = nullptr;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("https://cdn.example/x.ogg"), AudioType::OggVorbis));
    EXPECT_EQ(asked[1], std::make_pair(std::string("https://cdn.example/y.MP3"), AudioType::Mpeg));
    EXPECT_EQ(names, "https://cdn.example/x.ogg https://cdn.example/y.MP3");
    // A downloaded clip has no open file behind it, so even the streaming loader holds no stream.
    EXPECT_FALSE(streamed.stream);
}

// Damaged, truncated and mislabelled files: a logged error and no clip, never a crash or a huge allocation.
TEST(AudioDamagedFiles, EveryDecoderRefusesBadData) {
    const Bytes wav = Sound(AudioFormat::Wav);
    const Bytes ogg = Sound(AudioFormat::OggVorbis);
    const Bytes mp3 = Sound(AudioFormat::Mp3);
    const Bytes aiff = Sound(AudioFormat::Aiff);
    // Takes the bytes by value, so each case edits its own copy and the encoded originals stay
    // intact for the next one.
    auto patched = [](Bytes b, auto&& edit) {
        edit(b);
        return b;
    };
    // Field offsets count from the chunk tag: 4 bytes of tag, 4 of size, then the body. In "fmt "
    // the channel count follows a 2-byte format code, at +10, and the sample rate is at +12. In
    // "COMM" the channel count comes first, at +8.
    const size_t fmt = Find(wav, "fmt ");
    const size_t comm = Find(aiff, "COMM");
    ASSERT_NE(fmt, std::string::npos);
    ASSERT_NE(comm, std::string::npos);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each entry keeps enough of a valid start to reach a particular decoder. The last three have
    // no known magic, so by the detection rule above they go to the MP3 decoder, which must find
    // no frame in them.
    const Case cases[] = {
        {"WAV header only", Bytes(wav.begin(), wav.begin() + 20)},
        {"WAV with zero channels", patched(wav, [&](Bytes& b) { b[fmt + 10] = 0, b[fmt + 11] = 0; })},
        {"WAV at 4 GHz", patched(wav, [&](Bytes& b) { PutU32LE(b, fmt + 12, 0xFFFFFFF0u); })},
        {"WAV at 0 Hz", patched(wav, [&](Bytes& b) { PutU32LE(b, fmt + 12, 0); })},
        {"RIFF that is not WAVE", patched(wav, [&](Bytes& b) { std::copy_n("AVI ", 4, b.begin() + 8); })},
        {"AIFF header only", Bytes(aiff.begin(), aiff.begin() + 12)},
        {"AIFF with zero channels", patched(aiff, [&](Bytes& b) { b[comm + 8] = 0, b[comm + 9] = 0; })},
        {"Ogg page header only", Bytes(ogg.begin(), ogg.begin() + 30)},
        {"Ogg with garbage after the magic", patched(ogg, [](Bytes& b) { std::fill(b.begin() + 4, b.end(), 0x5A); })},
        {"MP3 cut to 10 bytes", Bytes(mp3.begin(), mp3.begin() + 10)},
        {"text", Bytes(4000, 'a')},
        {"zeros", Bytes(4000, 0)},
        {"FLAC magic", patched(Bytes(4000, 0), [](Bytes& b) { std::copy_n("fLaC", 4, b.begin()); })},
    };
    // Both modes must refuse at load time. A streamed clip accepted here would fail later, during
    // playback, where the caller no longer expects an error. The log is captured anew on each
    // turn, so a message from an earlier case cannot satisfy the check.
    for (const Case& c : cases)
        for (bool streaming : {false, true}) {
            test::LogCapture log;
            std::string error;
            auto clip = AudioClipLoader::DecodeBytes(c.bytes, "bad", streaming, error);
            EXPECT_FALSE(clip) << c.what << (streaming ? " (streamed)" : "");
            EXPECT_FALSE(error.empty()) << c.what;
            EXPECT_TRUE(log.ContainsError("Audio clip 'bad'")) << c.what;
        }
}

TEST(AudioDamagedFiles, SurvivableDamageKeepsOnlyTheRealFrames) {
    Bytes wav = Sound(AudioFormat::Wav, 0.5);
    const size_t data = Find(wav, "data");
    ASSERT_NE(data, std::string::npos);
    // The size field follows the four-byte tag. At two bytes a sample it now claims 2147483640
    // samples, while the file holds 11025; the count has to come from the bytes present.
    PutU32LE(wav, data + 4, 0xFFFFFFF0u); // declares 4 GB of samples
    std::string error;
    test::LogCapture log;
    auto clip = AudioClipLoader::DecodeBytes(wav, "huge", false, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), int64_t(kRate / 2));

    // An MP3 in a file named .ogg: the bytes decide.
    auto mp3 = AudioClipLoader::DecodeBytes(Sound(AudioFormat::Mp3), "x.ogg", false, error);
    ASSERT_TRUE(mp3) << error;
    EXPECT_NEAR(mp3->length(), 0.5f, 0.1f);
}

// A small file of a long silence (ffmpeg's Vorbis: about 80 KB for ten minutes) asked for whole, as an
// effect is: streamed, with a warning, instead of a hundred MiB of decoded samples held twice.
TEST(AudioLongSounds, ALongEffectIsStreamedNotHeldDecoded) {
    const std::string path = ::testing::TempDir() + "long_silence.ogg";
    ASSERT_TRUE(test::RunFfmpeg("-f lavfi -i anullsrc=r=48000:cl=mono -t 600 -c:a libvorbis -q:a 0 " + path));
    Bytes bytes = test::ReadBytes(path);
    // The encoded file stays under 1 MiB, so its size gives no hint of the problem. Decoded it is
    // 600 x 48000 = 28.8 million samples, about 55 MiB.
    ASSERT_LT(bytes.size(), 1u << 20);
    test::LogCapture log;
    std::string error;
    // The bytes are moved in, so whatever the reader needs later must be owned by the clip.
    auto clip = AudioClipLoader::DecodeBytes(std::move(bytes), "sfx/long.ogg", false, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_LE(clip->Pcm().size() * sizeof(int16_t), size_t(AudioClip::kMaxWholeSamples) * sizeof(int16_t));
    // The limit in samples may cost at most 16 MiB, that is 8388608 samples of two bytes, or just
    // under three minutes of mono at 48 kHz.
    EXPECT_LE(AudioClip::kMaxWholeSamples * int64_t(sizeof(int16_t)), int64_t(16) << 20);
    EXPECT_NEAR(clip->length(), 600.0f, 1.0f);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Audio clip 'sfx/long.ogg' is too long to hold decoded"));
    auto reader = clip->OpenReader();
    ASSERT_TRUE(reader);
    std::vector<int16_t> block(4096);
    // A full block shows that the clip can really be played from its compressed bytes, not just
    // that its length was read.
    EXPECT_EQ(reader->Read(block), 4096);
    std::remove(path.c_str());
}

} // namespace
} // namespace narravel::player
