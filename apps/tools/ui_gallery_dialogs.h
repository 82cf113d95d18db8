#pragma once
// The dialog half of "ui-gallery": every modal dialog of the three modal roots, shown one at a time over a
// sample screen, each rendered headless into its own PNG next to the widget gallery.
#include <iosfwd>
#include <string>
#include <vector>

namespace narravel::tools {

struct DialogShot {
    std::string name; // file suffix: OUT-<name>.png
    std::string path;
};

// Renders every dialog at w x h into "<stem>-<name>.png"; banner pictures come from `bannerFolder`
// ("banner.png"), with the placeholder when it is missing. Returns the files written; errors go to err.
std::vector<DialogShot> RenderDialogGallery(const std::string& stem, int w, int h, const std::string& bannerFolder,
                                            std::ostream& err);

// The names of the dialogs in the order they are rendered.
std::vector<std::string> DialogGalleryNames();

} // namespace narravel::tools
