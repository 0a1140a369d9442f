#include "pathparts.h"

namespace card {

// Cuts behind the last slash: "/a/b" gives "/a/" and "b", "/a/" an empty base.
PathParts splitPath(const std::string &fileName)
{
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return {".", fileName};
    return {fileName.substr(0, slash + 1), fileName.substr(slash + 1)};
}

} // namespace card
