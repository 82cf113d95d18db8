/*
 * Builds the picture decoders' shared error line piece by piece in one string and logs it once.
 */
#include "resources/picture_format.h"

#include <string>

#include "platform/core/log.h"

namespace narravel::player {

void LogPictureError(std::string_view format, std::string_view why) {
    std::string line = "Unable to load ";
    line += format;
    line += " picture: ";
    line += why;
    platform::Log::Error(line);
}

} // namespace narravel::player
