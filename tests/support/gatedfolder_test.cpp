// The gated folder that the window's tests make slow cards of: a held request waits, and nothing
// else does; what passes through is what the backing folder holds; the end leaves no mount.

#include "gatedfolder.h"
#include "ownmounttable.h"
#include "scratchfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <stdio.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Operation = GatedFolder::Operation;

namespace {

// Long enough for any machine; a test that waits this long has failed.
constexpr auto patience = 20s;

void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file and an empty one both give "", so a check against text also proves that the file
// is there.
std::string fileBytes(const std::filesystem::path &path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// The file's first bytes as pread gives them, or the error.
std::string preadBytes(const std::filesystem::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "open failed";
    // Far larger than the ten-byte test files, so one pread meets the file's end and the result is
    // cut to what came: 10 of 100 bytes for "bytes of A".
    std::string bytes(100, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    return got < 0 ? "pread failed" : bytes.substr(0, static_cast<std::size_t>(got));
}

bool isMountPoint(const std::filesystem::path &path)
{
    std::ifstream table("/proc/self/mountinfo");
    // The spaces on both sides make the whole field match, so "/tmp/a" is not found in a line for
    // "/tmp/ab". The path must hold no space itself, since the table writes one as \040.
    const std::string field = ' ' + path.string() + ' ';
    for (std::string line; std::getline(table, line);) {
        if (line.find(field) != std::string::npos)
            return true;
    }
    return false;
}

// Polls without waiting. It must come before get(), which leaves the future without a state to
// ask.
bool isDone(const std::future<std::string> &result)
{
    return result.wait_for(0s) == std::future_status::ready;
}

class GatedFolderTest : public ::testing::Test
{
protected:
    // Both files are ten bytes long; the sizes and counts that the tests expect (10, and 5 after a
    // cut) rest on that.
    GatedFolderTest()
    {
        writeFile(backing.path() / "A.MP3", "bytes of A");
        writeFile(backing.path() / "B.MP3", "bytes of B");
    }

    // A member of the fixture, so it outlives the GatedFolder that each test makes in its own
    // body.
    ScratchFolder backing;
};

TEST_F(GatedFolderTest, aHeldReadWaitsWhileEverythingElseAnswers)
{
    GatedFolder folder(backing.path());
    // Set before the reading thread starts, so that its read cannot slip past. Nothing has asked
    // yet, so the wait of 0ms finds no held request.
    folder.hold(Operation::Read, "A.MP3");
    EXPECT_FALSE(folder.waitUntilHeld(0ms));

    // On a thread of its own, since the pread in it blocks until the release below.
    auto heldRead = std::async(std::launch::async, preadBytes, folder.mountPoint() / "A.MP3");
    ASSERT_TRUE(folder.waitUntilHeld(patience));
    EXPECT_EQ(folder.waiting(), 1u);

    struct stat status = {};
    // Asked for the very file whose read is held: the hold is on one operation, not on the file.
    EXPECT_EQ(::stat((folder.mountPoint() / "A.MP3").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 10);
    struct statvfs volume = {};
    EXPECT_EQ(::statvfs(folder.mountPoint().c_str(), &volume), 0);
    EXPECT_EQ(preadBytes(folder.mountPoint() / "B.MP3"), "bytes of B");
    EXPECT_FALSE(isDone(heldRead));

    folder.release();
    EXPECT_EQ(heldRead.get(), "bytes of A");
    EXPECT_EQ(preadBytes(folder.mountPoint() / "A.MP3"), "bytes of A");
    // Three calls of preadBytes have read by now: the held one, B.MP3, and A.MP3 again. It is a
    // lower bound because the kernel decides how many requests one pread becomes.
    EXPECT_GE(folder.seen(Operation::Read), 3u);
    EXPECT_EQ(folder.waiting(), 0u);
}

TEST_F(GatedFolderTest, releaseOneLetsTheCallerGoThatWaitedLongest)
{
    GatedFolder folder(backing.path());
    // Without a name the hold covers the opens of both files.
    folder.hold(Operation::Open);
    auto first = std::async(std::launch::async, preadBytes, folder.mountPoint() / "A.MP3");
    // The second caller starts only once the first is known to be held; otherwise either could
    // arrive first and the order would prove nothing.
    ASSERT_TRUE(folder.waitUntilHeld(patience, 1));
    auto second = std::async(std::launch::async, preadBytes, folder.mountPoint() / "B.MP3");
    ASSERT_TRUE(folder.waitUntilHeld(patience, 2));

    folder.releaseOne();
    EXPECT_EQ(first.get(), "bytes of A");
    EXPECT_FALSE(isDone(second));
    EXPECT_EQ(folder.waiting(), 1u);

    folder.releaseOne();
    EXPECT_EQ(second.get(), "bytes of B");
}

// The calls with which the program copies a song onto a card and replaces its playlist, each
// checked on the backing folder, which the kernel's caches cannot make look right.
TEST_F(GatedFolderTest, theCardsCallsPassThrough)
{
    GatedFolder folder(backing.path());
    const std::filesystem::path &card = folder.mountPoint();
    // The calls below name their files relative to this descriptor.
    const int root = ::open(card.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);

    const int temporary = ::openat(root, "VTSG0000.TMP", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(temporary, 0);
    EXPECT_EQ(::openat(root, "VTSG0000.TMP", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(::flock(temporary, LOCK_EX | LOCK_NB), 0);
    // A flock belongs to the open file, not to the process, so a second open in the same process
    // is enough to meet the lock.
    const int other = ::openat(root, "VTSG0000.TMP", O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1) << "a second lock of a locked file";
    ::close(other);

    // KEEP_SIZE reserves room and leaves the length at 0, so the ten bytes copied next are the
    // whole file. A backing file system without fallocate answers EOPNOTSUPP, which is accepted.
    EXPECT_TRUE(::fallocate(temporary, FALLOC_FL_KEEP_SIZE, 0, 10) == 0 || errno == EOPNOTSUPP);
    const int source = ::open((card / "A.MP3").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(source, 0);
    // Asks for 1 MiB and gets 10, as the copy stops at the source's end.
    EXPECT_EQ(::sendfile(temporary, source, nullptr, 1 << 20), 10);
    ::close(source);
    EXPECT_EQ(::sync_file_range(temporary, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE), 0);
    EXPECT_EQ(::fsync(temporary), 0);
    EXPECT_EQ(::fdatasync(temporary), 0);
    EXPECT_EQ(::fsync(root), 0);
    EXPECT_EQ(fileBytes(backing.path() / "VTSG0000.TMP"), "bytes of A");

    // B.MP3 exists, so NOREPLACE refuses and leaves both files as they were; C.MP3 is free and the
    // same call succeeds.
    EXPECT_EQ(::renameat2(root, "VTSG0000.TMP", root, "B.MP3", RENAME_NOREPLACE), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(::renameat2(root, "VTSG0000.TMP", root, "C.MP3", RENAME_NOREPLACE), 0);
    // The descriptor follows the file through its rename, so these calls change what is now C.MP3:
    // "bytes of A" cut to 5 is "bytes".
    EXPECT_EQ(::fchmod(temporary, 0600), 0);
    EXPECT_EQ(::futimens(temporary, nullptr), 0);
    EXPECT_EQ(::ftruncate(temporary, 5), 0);
    EXPECT_EQ(::close(temporary), 0);
    EXPECT_EQ(fileBytes(backing.path() / "C.MP3"), "bytes");
    EXPECT_EQ(std::filesystem::status(backing.path() / "C.MP3").permissions(), std::filesystem::perms(0600));

    // A file removed while open is gone from the folder at once, and still reads (its fstat is
    // the one call that fails then, passthroughmount.h).
    const int removed = ::openat(root, "B.MP3", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::unlinkat(root, "B.MP3", 0), 0);
    EXPECT_FALSE(std::filesystem::exists(backing.path() / "B.MP3"));
    char bytes[10] = {};
    EXPECT_EQ(::pread(removed, bytes, sizeof bytes, 0), 10);
    ::close(removed);

    EXPECT_EQ(::mkdirat(root, "ALBUM", 0755), 0);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(card))
        names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    // A directory iterator promises no order. Sorted, "A.MP3" comes before "ALBUM/" because '.' is
    // less than 'L'.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.MP3", "ALBUM/", "C.MP3"}));
    EXPECT_EQ(::unlinkat(root, "ALBUM", AT_REMOVEDIR), 0);
    EXPECT_FALSE(std::filesystem::exists(backing.path() / "ALBUM"));
    ::close(root);
}

TEST_F(GatedFolderTest, theEndUnmountsWithARequestHeld)
{
    // Both are declared outside the block, to be looked at after the folder's end.
    std::filesystem::path mountPoint;
    std::future<std::string> heldRead;
    {
        GatedFolder folder(backing.path());
        mountPoint = folder.mountPoint();
        EXPECT_TRUE(isMountPoint(mountPoint));
        folder.hold(Operation::Read);
        heldRead = std::async(std::launch::async, preadBytes, mountPoint / "A.MP3");
        ASSERT_TRUE(folder.waitUntilHeld(patience));
    }
    // The end lets the held read finish with its bytes instead of failing it.
    EXPECT_EQ(heldRead.get(), "bytes of A");
    EXPECT_FALSE(isMountPoint(mountPoint));
    EXPECT_FALSE(std::filesystem::exists(mountPoint));
}

// A test that forgets a file open on the volume neither hangs at its end nor leaves the mount.
TEST_F(GatedFolderTest, aFileLeftOpenIsCutOffAtTheEnd)
{
    std::filesystem::path mountPoint;
    int forgotten = -1;
    {
        GatedFolder folder(backing.path());
        mountPoint = folder.mountPoint();
        forgotten = ::open((mountPoint / "A.MP3").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(forgotten, 0);
    }
    EXPECT_FALSE(isMountPoint(mountPoint));
    char byte = 0;
    // Nothing was read through this descriptor before, so no cached byte can answer in the
    // volume's place.
    EXPECT_EQ(::pread(forgotten, &byte, 1, 0), -1);
    EXPECT_EQ(errno, ENOTCONN);
    ::close(forgotten);
}

} // namespace

int main(int argc, char **argv)
{
    // On failure no test runs, so none mounts anything in the table that other programs share.
    const std::string ownTable = useOwnMountTable();
    if (!ownTable.empty()) {
        std::fprintf(stderr, "%s\n", ownTable.c_str());
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
