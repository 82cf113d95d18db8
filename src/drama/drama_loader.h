#pragma once
// DramaLoader: turns a chapter's files into records. The asynchronous forms fetch the bytes through
// ResourceProvider::LoadData, decode them, call the provider's release action (always before the result
// callback) and hand the record, or null, to the callback, on the thread the provider calls back on.
// The synchronous forms only decode.
//
// Decoding drops the record reader's messages; a file that cannot be read gives null. Chapter files:
// a stored command class this build does not know (under "Narravel.Player.Commands.") becomes an
// UnknownCommand with its stored id and startTime; a record of another unknown type is left out (a state
// or command list never holds a null); the older "Narravel.Player.Orlenna.Drama" names read as the drama
// records. A chapter comes prepared for play (chapter_preparation.h): choice keys, old commands repaired,
// Content lines expanded.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "drama/chapter.h"
#include "drama/record_serializer.h"
#include "platform/data/record.h"
#include "resources/resource_provider.h"

namespace narravel::player {

class DramaLoader {
public:
    using TypeFactory = std::function<platform::RecordPtr(const std::string& fullName)>;
    template <class T> using Callback = std::function<void(std::shared_ptr<T> record)>;

    static void LoadChapter(const std::string& path, Callback<Chapter> onLoaded);
    static std::shared_ptr<Chapter> LoadChapter(std::span<const uint8_t> data);

    // The scene record type lives with the scene; its older stored name "Narravel.Player.Orlenna.Scene2DData"
    // reads as a new SceneData, every other unknown name as null.
    template <class SceneData> static void LoadScene2DData(const std::string& path, Callback<SceneData> onLoaded) {
        ReadBin<SceneData>(path, std::move(onLoaded), &SceneTypeFactory<SceneData>);
    }
    template <class SceneData> static std::shared_ptr<SceneData> LoadScene2DData(std::span<const uint8_t> data) {
        return Decode<SceneData>(data, &SceneTypeFactory<SceneData>);
    }

    // The generic form: fetch, decode as T with the caller's type factory, release, call back. Bytes that
    // are no record file at all (empty, an error page) are a bad stored copy: the provider drops it and the
    // file is fetched once more.
    template <class T> static void ReadBin(const std::string& path, Callback<T> onLoaded, TypeFactory typeFactory) {
        ReadBinFrom<T>(ResourceProvider::GetProvider(), path, std::move(onLoaded), std::move(typeFactory), false);
    }

    // Decodes data as a T (null for no data or a file that cannot be read); never throws for bad data.
    template <class T> static std::shared_ptr<T> Decode(std::span<const uint8_t> data, const TypeFactory& typeFactory) {
        const drama::ReadOptions options = PrepareRead(typeFactory);
        try {
            return drama::RecordSerializer::Deserialize<T>(data, options);
        } catch (const std::exception& error) {
            ReportDecodeFailure(error.what());
            return nullptr;
        }
    }

    // The chapter files' type factory: legacy drama names, then UnknownCommand for unknown commands.
    static platform::RecordPtr ChapterTypeFactory(const std::string& fullName);

private:
    template <class T>
    static void ReadBinFrom(std::shared_ptr<ResourceProvider> provider, const std::string& path, Callback<T> onLoaded,
                            TypeFactory typeFactory, bool retried) {
        // Held weakly by the callback: a provider that keeps it must not be kept alive by it.
        std::weak_ptr<ResourceProvider> weak = provider;
        ResourceProvider::LoadData(
            provider.get(), path,
            [weak, path, retried, onLoaded = std::move(onLoaded), typeFactory = std::move(typeFactory)](
                ResourceProvider::Bytes* data, int32_t length, ResourceProvider::Release release) mutable {
                const auto bytes = ResourceProvider::FileBytes(data, length);
                std::shared_ptr<T> record = Decode<T>(bytes, typeFactory);
                const bool unreadable = !record && !IsRecordFile(bytes);
                if (release) release();
                if (unreadable && !retried) {
                    if (auto source = weak.lock(); source && ResourceProvider::Discard(source.get(), path)) {
                        ReadBinFrom<T>(std::move(source), path, std::move(onLoaded), std::move(typeFactory), true);
                        return;
                    }
                }
                if (onLoaded) onLoaded(std::move(record));
            });
    }
    // True when the bytes hold a record file of any type (a root of another type still counts).
    static bool IsRecordFile(std::span<const uint8_t> bytes);

    template <class SceneData> static platform::RecordPtr SceneTypeFactory(const std::string& fullName) {
        if (fullName == "Narravel.Player.Orlenna.Scene2DData") return std::make_shared<SceneData>();
        return nullptr;
    }

    // Leaves out the states and commands that read as null (records of types this build cannot make).
    // Leaves out absent records, then prepares the chapter once for play (chapter_preparation.h).
    static std::shared_ptr<Chapter> Prepared(std::shared_ptr<Chapter> chapter);
    // Makes sure the record types are declared; options that drop every message.
    static drama::ReadOptions PrepareRead(const TypeFactory& typeFactory);
    static void ReportDecodeFailure(const char* what);
};

} // namespace narravel::player
