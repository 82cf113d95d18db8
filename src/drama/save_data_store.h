#pragma once
// SaveDataStore: the reader's progress on the device. One instance, made by the app controller and kept
// for the life of the app; `Load` switches it to another user or language.
//
// Call order
// - `Load(userId, folder)` when a drama starts: reads "<folder>/save.data" from the FileStore, or the older
//   "save.data" in the store's root when the folder's file is missing; saves always go to the folder's file.
// - `SetData` / `UpdateProgress` when the app creates, takes over or gets from the server a progress record;
//   `SetCommandId` for every command the reader reaches; `Update(dt)` every frame.
// - Writes happen at once (`SaveNow`, `SetCommandId(.., false, ..)`) or delayed: a delayed request (re)starts a
//   2-second timer, and the sixth delayed request in a row writes at once. `Update` takes at most 0.2 s off
//   the timer per frame, so a delayed write also waits at least 10 frames.
// - Every write stores the story variables as they are at that moment, taken from the variable source the
//   app installs (`SetVariableSource`; engine/engine_save_link.h installs the engine's live variables);
//   "player" is never saved. Without a source nothing is written: the write fails with a logged error
//   (no retry is scheduled), since a save without variables would silently lose the reader's progress.
//
// Failures: an unreadable or damaged file gives a fresh record (the FileStore already tried the backup);
// one the record reader rejects is logged "Unable to load save data ...". A failed write is logged, leaves
// the record in memory untouched and is retried by `Update` after the same 2-second delay until it
// succeeds (or a later write or `Load` takes its place), so a transient disk error loses nothing that is
// still in memory. Callbacks do not wait for a retry: they run after the attempt, as after a success.
// A folder that the FileStore would refuse (empty, "..", absolute, a backslash ...) is logged as an error
// and the root "save.data" is used instead, so outside text never picks the file's location.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drama/save_data.h"

namespace narravel::player::orlenna {

class SaveDataStore {
public:
    using VariableMap = SaveData::VariableMap;
    // Returns the live story variables (null when there are none); may mark them as written.
    using VariableSource = std::function<VariableMap*()>;
    using Callback = std::function<void()>;

    static constexpr const char* kFileName = "save.data";
    static constexpr float kDelaySeconds = 2.0f;      // wait of a delayed write (and of a retry)
    static constexpr int32_t kMaxDelayedRequests = 6; // the sixth delayed request writes at once
    static constexpr float kMaxFrameStep = 0.2f;      // most a frame takes off the timer

    SaveDataStore() = default;

    void SetVariableSource(VariableSource source) { variableSource_ = std::move(source); }

    void Load(const std::string& userId, const std::string& folder);

    // The held progress (null before anything was loaded or set).
    std::shared_ptr<SaveData> GetData() const;
    // True when a progress record with a nickName is held.
    bool HasData() const;
    void SetData(std::shared_ptr<SaveData> data);
    // Takes data when nothing is held or it names another episode or chapter; else keeps the held record.
    void UpdateProgress(std::shared_ptr<SaveData> data);
    // Records the command reached (see the call order above). onSaved runs after the write that stores it;
    // a later delayed request replaces a pending onSaved, which then never runs (also when the sixth
    // request writes at once: only its own onSaved runs). Without a progress record
    // nothing is stored (a warning is logged) and only an immediate request's onSaved runs.
    void SetCommandId(const std::optional<std::string>& commandId, bool delayed, Callback onSaved);
    // Writes now; false when nothing could be written (a retry is then scheduled). Does nothing and
    // answers false before `Load` or without a progress record.
    bool SaveNow();
    void Update(float dt);

    // State, for the app and tests.
    const std::optional<std::string>& Path() const { return path_; }
    const std::shared_ptr<data::LocalSaveData>& Local() const { return local_; }
    int32_t DelayedCount() const { return delayedCount_; }
    float Countdown() const { return countdown_; }
    bool IsWritePending() const { return countdown_ > 0; }
    // True from a failed write until the next successful one.
    bool LastWriteFailed() const { return lastWriteFailed_; }

private:
    void InvokePending();

    std::optional<std::string> path_;
    std::shared_ptr<data::LocalSaveData> local_;
    int32_t delayedCount_ = 0;
    float countdown_ = -1;
    Callback pendingCallback_;
    VariableSource variableSource_;
    bool lastWriteFailed_ = false;
};

} // namespace narravel::player::orlenna
