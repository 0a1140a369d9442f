/*
 * Cuts paths as plain text at their last "/", without asking the file system.
 */
#include "pathparts.h"

#include <utility>

namespace card {

PathParts splitPath(const std::string &fileName)
{
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return {"./", fileName};
    return {fileName.substr(0, slash + 1), fileName.substr(slash + 1)};
}

std::string fileNameOfPath(std::string path)
{
    path = withoutTrailingSlashes(std::move(path));
    // Without a "/", npos + 1 wraps to 0 and the whole path stays; "/" itself gives an empty name.
    return path.substr(path.rfind('/') + 1);
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

} // namespace card
