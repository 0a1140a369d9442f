// A temporary file made while another copy of the program sweeps the folder for leftovers. The
// sweep's moment is the one that matters: it holds the lock of the file just made, before the
// file's own copy of the program can take it. This test program's flock() takes the sweep's lock
// then, on a description of its own as a sweep has, and the system's flock() does the rest.

#include "card/fat/temporaryfile.h"
#include "card/files/filedescriptor.h"

#include "scratchfolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <vector>

namespace {

std::atomic_bool sweepTakesTheNextLock = false;

int systemFlock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const auto flock = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return flock(fd, operation);
}

std::vector<std::string> namesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (!sweepTakesTheNextLock.exchange(false))
        return systemFlock(fd, operation);
    const card::FileDescriptor sweep(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(systemFlock(sweep.get(), LOCK_EX | LOCK_NB), 0);
    const int result = systemFlock(fd, operation);
    const int error = errno;
    sweepTakesTheNextLock = false;
    errno = error;
    return result;
}

TEST(TemporaryFile, AFileWhoseLockASweepHoldsIsRemovedAndAnotherMade)
{
    for (const card::TemporaryUse use : {card::TemporaryUse::Song, card::TemporaryUse::Playlist}) {
        const ScratchFolder scratch;
        const card::FileDescriptor folder(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        {
            card::TemporaryFile temporary(folder.get(), use);
            sweepTakesTheNextLock = true;
            ASSERT_FALSE(temporary.create());
            EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{temporary.name()});
        }
        EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{});
    }
}
