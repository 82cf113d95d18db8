#pragma once
// The whole app (narravel-app's assembly) run headless in the test process against an operator server:
// one run per call, on a data folder that stays between runs (a second run resumes as the app would),
// with a step called after every frame that may stop the run. Everything the app logs is kept.
// Needs narravel_app_program.
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_program.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/folders.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "platform/host/host.h"
#include "support/log_capture.h"

namespace narravel::test {

class AppRun {
public:
    // Called after every frame; true ends the run.
    using Step = std::function<bool(app::AppProgram& program, platform::Host& host)>;

    AppRun() {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("narravel-app-run-" + std::to_string(random()));
        std::filesystem::create_directories(root_);
    }
    ~AppRun() {
        platform::Folders::Reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Options for a server: its addresses and CA, the run's data folder, a small headless screen.
    app::AppProgramOptions Options(const std::string& tokenUrl, const std::string& apiUrl, const std::string& ca,
                                   long long maxFrames = 3000) const {
        app::AppProgramOptions o;
        o.tokenUrl = tokenUrl;
        o.apiUrl = apiUrl;
        o.caFile = ca;
        o.dataDir = (root_ / "data").string();
        o.host.headless = true;
        o.host.width = 270;
        o.host.height = 480;
        o.host.maxFrames = maxFrames;
        return o;
    }

    // One run; the log of this run only (the app's lines, prefixed by their level).
    std::vector<LogCapture::Entry> Run(const app::AppProgramOptions& options, const std::string& secret,
                                       const Step& step = nullptr) {
        // A fresh process as far as the app can tell: nothing of an earlier run is left in the statics.
        platform::Statics::ResetAll();
        platform::Folders::SetTemporaryCache(root_ / "cache");
        LogCapture log;
        {
            platform::Host host(options.host);
            EXPECT_TRUE(host.Start());
            std::string error;
            auto program = app::AppProgram::Build(
                host.GetWorld(), options, secret, true, [&] { host.RequestQuit(); }, error);
            EXPECT_NE(program, nullptr) << error;
            if (!program) return {};
            auto* stepper = host.GetWorld().CreateEntity("Test Step")->AddComponent<Stepper>();
            stepper->step = step;
            stepper->program = program.get();
            stepper->host = &host;
            host.Run();
            if (afterRun) afterRun(*program, host);
            program.reset();
        }
        return log.Entries();
    }

    // Called once a run has ended, before the app is taken down (pixels, state).
    std::function<void(app::AppProgram&, platform::Host&)> afterRun;

    // Lines that show a text key instead of its text: a run of capitals, digits and underscores with at
    // least one underscore, standing alone (MODAL_OK).
    static std::vector<std::string> BareKeys(const std::string& shown) {
        static const std::regex key(R"((^|[^A-Za-z0-9_])([A-Z][A-Z0-9]*(_[A-Z0-9]+)+)($|[^A-Za-z0-9_]))");
        std::vector<std::string> out;
        for (std::sregex_iterator it(shown.begin(), shown.end(), key), end; it != end; ++it)
            out.push_back((*it)[2]);
        return out;
    }

private:
    class Stepper : public platform::Behaviour {
    public:
        std::unique_ptr<platform::Component> Clone() const override { return nullptr; }
        Step step;
        app::AppProgram* program = nullptr;
        platform::Host* host = nullptr;

    protected:
        void LateUpdate() override {
            if (step && program && step(*program, *host)) host->RequestQuit();
        }
    };

    std::filesystem::path root_;
};

} // namespace narravel::test
