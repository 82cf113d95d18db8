#pragma once
// AnalyticsService: attribution events, the analytics queue kept in "anl.dat" and sent piggy-back on server
// calls (through IAnalyticsQueue), the install referrer, and the current chapter context that stamps queued
// records. One per app run, created by the application controller and shared with the game-server facade
// and the story-flow controller. Main thread only; the delayed write runs on the routine host.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drama/data/analytics_data.h"
#include "platform/core/routine.h"

namespace narravel::api {

// How the server client side reaches the queue.
class IAnalyticsQueue {
public:
    virtual ~IAnalyticsQueue() = default;
    virtual bool HasPending() = 0;
    virtual std::string GetPayload() = 0;
    // Removes every queued record whose id is in the set; none removes nothing.
    virtual void Remove(const std::optional<std::set<std::string>>& ids) = 0;
    // Stops collecting for the rest of the run; queued records stay queued and on disk.
    virtual void Disable() = 0;
};

class AnalyticsService : public IAnalyticsQueue {
public:
    static constexpr const char* kFileName = "anl.dat";
    static constexpr int32_t kMaxPayloadLength = 10000;
    static constexpr int32_t kMaxFileSize = 100000;

    AnalyticsService();
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    bool HasPending() override;
    std::string GetPayload() override;
    void Remove(const std::optional<std::set<std::string>>& ids) override;
    void Disable() override;

    // Replaces the chapter context; choiceMetrics maps choice command ids to metric values (may be none).
    void SetChapterContext(int32_t episodeId, int32_t chapterId,
                           std::optional<std::map<std::string, std::string>> choiceMetrics);
    std::string GetReferrer();

    void ReportLogin();
    void ReportChapterCompleted(const std::string& chapterId);
    void ReportEpisodeCompleted(const std::string& episodeId);
    void ReportChapterNumberCompleted(int32_t number);
    void ReportMetric(const std::string& key, std::vector<std::string> values);
    void ReportAssetDownload(int32_t assetNum, int32_t ms);
    void ReportReview(int32_t star);

    int32_t EpisodeId() const;
    int32_t ChapterId() const;

private:
    // Shared with the pending delayed-write routine, which may outlive a call but not the service.
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace narravel::api
