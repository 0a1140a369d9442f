#include "ownmounttable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool makeRootPrivate()
{
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// In a chroot whose root is not a mount point (a build root made by debootstrap) nothing can be
// made private at "/". The process then moves into a copy of its whole tree, which is a mount of
// its own, and the working folder keeps its name. False, with errno, when it cannot.
bool enterOwnCopyOfRoot()
{
    const std::unique_ptr<char, decltype(&std::free)> workingFolder(::getcwd(nullptr, 0), &std::free);
    if (!workingFolder)
        return false;
    // The copy is bound onto /proc, made private first, so that it appears in no other mount table.
    if (::mount(nullptr, "/proc", nullptr, MS_PRIVATE, nullptr) != 0)
        return false;
    if (::mount("/", "/proc", nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return false;
    // Entered by its name, which leads onto the copy; "/" would still name the old root.
    if (::chdir("/proc") != 0 || ::chroot(".") != 0)
        return false;
    return ::chdir(workingFolder.get()) == 0;
}

} // namespace

std::string useOwnMountTable()
{
    const auto failure = [] { return std::string("a mount table of its own needs root: ") + std::strerror(errno); };
    if (::unshare(CLONE_NEWNS) != 0)
        return failure();
    if (makeRootPrivate())
        return {};
    if (errno != EINVAL || !enterOwnCopyOfRoot() || !makeRootPrivate())
        return failure();
    return {};
}
