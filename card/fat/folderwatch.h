#pragma once

#include "card/files/filedescriptor.h"

#include <optional>
#include <string>
#include <vector>

namespace card {

// Follows an open folder for the names that leave it, removed or renamed by any program, through
// the kernel's change notification. Only the folder's own entries count; files added are not
// reported.
class FolderWatch
{
public:
    // Watches the folder open at the descriptor, which must stay open as long as the watch.
    explicit FolderWatch(int folder);

    // Waits until names have left the folder and gives them; or until wake() is called, and then
    // gives none. Nothing once the folder is gone or its volume unmounted: the watch has ended.
    std::optional<std::vector<std::string>> waitForRemovals();
    // Ends a wait now, from any thread.
    void wake();

    // Whether the folder holds no entry of that name now.
    bool isGone(const std::string &name) const;

private:
    int m_folder;
    FileDescriptor m_changes;
    FileDescriptor m_wakeUp;
};

} // namespace card
