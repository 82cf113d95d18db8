#pragma once
// GameUIListener: what the in-game UI reports to the story-flow side and asks of it. The story-flow
// controller installs one with GameUIController::SetListener; until then visibility reports are dropped.
// A purchase id is "" for a free choice. Main thread only.
#include <functional>
#include <string>

namespace narravel::player::ui {

class GameUIListener {
public:
    virtual ~GameUIListener() = default;
    // Rubies still to pay for the premium choice; 0 or less: the choice can be taken now.
    virtual int GetChoicePrice(const std::string& purchaseId) = 0;
    // Buys the premium choice; onSuccess runs at most once, only after a successful purchase.
    virtual void PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess) = 0;
    // The chapter's shown text so far, one entry per line.
    virtual std::string GetBacklogText() = 0;
    virtual void OnTextBoxVisible(bool visible) = 0;
    virtual void OnChoicesVisible(bool visible) = 0;
    // May arrive twice with false for one closing.
    virtual void OnBacklogVisible(bool visible) = 0;
};

} // namespace narravel::player::ui
