/*
 * Text set here goes into a process-wide string and is then offered to SDL; reads ask SDL while
 * its video subsystem is up and use the string otherwise.
 */
#include "platform/input/clipboard.h"

#include <SDL2/SDL.h>

#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace narravel::platform {

namespace {
std::string& Kept() {
    static std::string text;
    return text;
}
const bool kJoined = Statics::Join("platform.clipboard", [] { Clipboard::Reset(); });
bool SystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

void Clipboard::SetText(const std::string& utf8) {
    Kept() = utf8;
    if (SystemClipboard() && SDL_SetClipboardText(utf8.c_str()) != 0)
        Log::Warning(std::string("Clipboard: the system clipboard refused the text: ") + SDL_GetError());
}

std::string Clipboard::GetText() {
    if (!SystemClipboard()) return Kept();
    char* text = SDL_GetClipboardText();
    // SDL allocates the returned text, so it is copied before SDL_free; a null result reads as
    // empty.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void Clipboard::Reset() { Kept().clear(); }

} // namespace narravel::platform
