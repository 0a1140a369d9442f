#pragma once

#include "codepage.h"

#include <istream>
#include <string>
#include <string_view>

namespace card {

// The code page of the volume mounted from the device major:minor, read from a mount table in the
// format of /proc/self/mountinfo. FAT volumes store short names in their OEM code page (codepage=,
// 437 unless the mount says otherwise) and hand them over in the mount's character set (utf8, or
// iocharset=). Any other volume stores names as they are.
CodePage mountCodePage(std::istream &mountInfo, unsigned major, unsigned minor);

// The same for one mount: its file system type and its super options.
CodePage fatCodePage(std::string_view fileSystem, std::string_view superOptions);

} // namespace card
