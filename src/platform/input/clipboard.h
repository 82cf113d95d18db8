#pragma once
// Clipboard: the system clipboard's text. The text set last is always kept in memory (so headless runs and
// tests can read it back); when the windowing system is up, it goes to the system clipboard too.
// Main thread only.
#include <string>

namespace narravel::platform {

class Clipboard {
public:
    static void SetText(const std::string& utf8);
    // The system clipboard's text when the windowing system is up, else the text set last.
    static std::string GetText();
    static void Reset();
};

} // namespace narravel::platform
