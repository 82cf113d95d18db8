/*
 * Keeps the one loader log of the process; completions run from a moved-out list, so one may queue
 * more.
 */
#include "support/fake_asset_loader.h"

namespace narravel::test {

FakeLoaderLog& FakeLoaderLog::Get() {
    static FakeLoaderLog log;
    return log;
}

void FakeLoaderLog::CompleteAll() {
    auto run = std::move(pending);
    pending.clear();
    for (auto& f : run)
        f();
}

} // namespace narravel::test
