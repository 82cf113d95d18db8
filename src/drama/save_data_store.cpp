#include "drama/save_data_store.h"

#include <exception>

#include "drama/file_store.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/core/log.h"

namespace narravel::player::orlenna {

namespace {

// The file of the envelope: any stored type the reader does not know is read as the envelope itself, so
// a save written under an older root name still opens.
std::shared_ptr<data::LocalSaveData> Decode(const std::vector<uint8_t>& bytes) {
    drama::ReadOptions options;
    options.typeFactory = [](const std::string&) -> platform::RecordPtr {
        return std::make_shared<data::LocalSaveData>();
    };
    std::string lastMessage;
    options.messageHandler = [&lastMessage](const std::string& message) { lastMessage = message; };
    try {
        auto local = drama::RecordSerializer::Deserialize<data::LocalSaveData>(bytes, options);
        if (!local) {
            platform::Log::Error("Unable to load save data " +
                                 (lastMessage.empty() ? std::string("(not a save record)") : lastMessage));
        }
        return local;
    } catch (const std::exception& error) {
        platform::Log::Error(std::string("Unable to load save data ") + error.what());
        return nullptr;
    }
}

} // namespace

void SaveDataStore::Load(const std::string& userId, const std::string& folder) {
    if (countdown_ > 0) SaveNow(); // the pending write (or retry) belongs to the old file
    // A retry of the old file cannot follow it to the new one; its failure has been logged.
    countdown_ = -1;
    lastWriteFailed_ = false;
    drama::RegisterDramaRecords();

    local_.reset();
    const std::string folderPath = folder + "/" + kFileName;
    if (FileStore::IsAcceptedPath(folderPath)) {
        path_ = folderPath;
    } else {
        platform::Log::Error("Unable to use the save folder name; saving to the root save file instead");
        path_ = kFileName;
    }

    std::optional<std::vector<uint8_t>> bytes = FileStore::ReadBytes(*path_);
    if (!bytes && *path_ != kFileName) bytes = FileStore::ReadBytes(kFileName); // the older location
    if (bytes) local_ = Decode(*bytes);
    if (!local_) local_ = std::make_shared<data::LocalSaveData>();
    local_->userId = userId;
}

std::shared_ptr<SaveData> SaveDataStore::GetData() const { return local_ ? local_->data : nullptr; }

bool SaveDataStore::HasData() const { return local_ && local_->data && local_->data->nickName.has_value(); }

void SaveDataStore::SetData(std::shared_ptr<SaveData> data) {
    if (!local_) local_ = std::make_shared<data::LocalSaveData>();
    local_->data = std::move(data);
    SaveNow();
}

void SaveDataStore::UpdateProgress(std::shared_ptr<SaveData> data) {
    if (!data) return; // nothing to take over; the held record stays
    if (!local_) local_ = std::make_shared<data::LocalSaveData>();
    const std::shared_ptr<SaveData>& held = local_->data;
    if (!held || data->episodeId != held->episodeId || data->chapterId != held->chapterId) {
        local_->data = std::move(data);
        SaveNow();
    }
}

void SaveDataStore::SetCommandId(const std::optional<std::string>& commandId, bool delayed, Callback onSaved) {
    if (!local_ || !local_->data) {
        // Callers set a record before they report commands; without one there is nothing to store, but a
        // caller waiting for an immediate save is still answered.
        platform::Log::Warning("Unable to save progress: no save data is loaded");
        if (!delayed && onSaved) onSaved();
        return;
    }
    SaveData& data = *local_->data;
    if (delayed && data.commandId == commandId) return;
    data.commandId = commandId;
    if (!delayed) {
        SaveNow();
        if (onSaved) onSaved();
        return;
    }
    ++delayedCount_;
    if (delayedCount_ >= kMaxDelayedRequests) {
        SaveNow();
        // This write covers the earlier delayed requests; their callback was replaced and is dropped, so
        // work it stands for (an upload of the transcript) is done once, by the latest caller.
        pendingCallback_ = nullptr;
        if (onSaved) onSaved();
    } else {
        countdown_ = kDelaySeconds;
        // The latest request's callback replaces a pending one, which then never runs: the write that
        // answers it covers the earlier requests too.
        pendingCallback_ = std::move(onSaved);
    }
}

bool SaveDataStore::SaveNow() {
    if (!path_) return false;
    delayedCount_ = 0;
    countdown_ = -1;
    if (!local_ || !local_->data) return false;

    SaveData& data = *local_->data;
    // A save without the story variables would look complete and lose the reader's progress on load.
    if (!variableSource_) {
        platform::Log::Error("Unable to save progress to " + *path_ + ": no variable source is installed");
        lastWriteFailed_ = true;
        return false;
    }
    if (const VariableMap* live = variableSource_()) data.variables = *live;
    // The reader's name is kept by the app itself, never as a story variable of the save.
    if (data.variables) data.variables->erase("player");
    if (data.variablesInit) data.variablesInit->erase("player");

    bool written = false;
    try {
        const auto bytes = drama::RecordSerializer::Serialize(*local_, {.compression = drama::Compression::Deflate});
        written = bytes && FileStore::WriteBytes(*path_, *bytes);
    } catch (const std::exception& error) {
        platform::Log::Error(std::string("Unable to encode save data: ") + error.what());
    }
    if (!written) {
        // Keep trying on the delayed-write timer; the record stays in memory meanwhile.
        if (!lastWriteFailed_) platform::Log::Error("Unable to write save data to " + *path_ + "; will retry");
        lastWriteFailed_ = true;
        countdown_ = kDelaySeconds;
        return false;
    }
    if (lastWriteFailed_) platform::Log::Info("Save data written to " + *path_ + " after an earlier failure");
    lastWriteFailed_ = false;
    return true;
}

void SaveDataStore::Update(float dt) {
    if (!(countdown_ > 0)) return;
    float step = dt > 0 ? dt : 0; // NaN and negative frames count as 0
    if (step > kMaxFrameStep) step = kMaxFrameStep;
    countdown_ -= step;
    if (countdown_ > 0) return;
    SaveNow();
    InvokePending();
}

void SaveDataStore::InvokePending() {
    if (!pendingCallback_) return;
    Callback callback = std::move(pendingCallback_);
    pendingCallback_ = nullptr;
    callback();
}

} // namespace narravel::player::orlenna
