#pragma once
// BusyIndicator: the loading screen's busy indicator held on by a scope, for a routine that waits for the
// server. It is on from construction until End or the end of the scope, whichever comes first, so a
// routine stopped with its owner never leaves the indicator on. End is where the indicator went off when
// the steps were callbacks: the steps after it run with the indicator off, as they always did.
//
// The indicator is one flag, not a count: an inner scope's End turns off an outer one's too.
#include "ui/ingame/loading_ui.h"

namespace narravel::app {

class BusyIndicator {
public:
    BusyIndicator() { player::ui::LoadingUI::SetBusy(true); }
    ~BusyIndicator() { End(); }
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    void End() {
        if (!on_) return;
        on_ = false;
        player::ui::LoadingUI::SetBusy(false);
    }

private:
    bool on_ = true;
};

} // namespace narravel::app
