/*
 * Creates a file under a random name that is not yet taken in the given folder, and deletes that
 * name again unless it was cleared first. An empty m_name means there is nothing to delete; the
 * destructor relies on that after a rename. Creation and the name test build on the same three
 * constants, so the folder sweep recognises exactly the pattern that create() produces.
 */
#include "temporaryfile.h"

#include "asciicase.h"
#include "foldernames.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

namespace {

constexpr std::string_view namePrefix = "VTPL";
constexpr std::string_view nameExtension = ".TMP";
constexpr int nameDigits = 4;

} // namespace

TemporaryFile::~TemporaryFile()
{
    if (m_file.isOpen())
        m_file.close();
    unlinkName();
}

int TemporaryFile::create()
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string digits = std::to_string(random() % 10000);
        // The remainder has at most four digits, so the subtraction cannot wrap: 42 becomes "0042"
        // and the name "VTPL0042.TMP".
        digits.insert(0, nameDigits - digits.size(), '0');
        std::string name = std::string(namePrefix) + digits + std::string(nameExtension);
        // O_EXCL refuses a name that exists, so no existing file is opened; only that refusal
        // leads to another draw.
        const int fd = ::openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_file = FileDescriptor(fd);
            m_name = std::move(name);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void TemporaryFile::unlinkName()
{
    if (!m_name.empty())
        ::unlinkat(m_folder, m_name.c_str(), 0);
    m_name.clear();
}

bool isTemporaryName(std::string_view name)
{
    const std::size_t digitsEnd = namePrefix.size() + nameDigits;
    // With the exact length settled here, the indexing and substr below stay in range.
    if (name.size() != digitsEnd + nameExtension.size())
        return false;
    for (std::size_t i = namePrefix.size(); i < digitsEnd; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    // Case aside: a mount may show short names in lower case.
    return equalIgnoringCase(name.substr(0, namePrefix.size()), namePrefix)
        && equalIgnoringCase(name.substr(digitsEnd), nameExtension);
}

void removeLeftoverTemporaryFiles(int folder)
{
    // Removed once the listing is done: removing while reading may skip entries. Only plain files
    // bear the name by the program's doing.
    for (const std::string &name : folderNames(folder)) {
        // A symbolic link is judged as itself, not by its target, so it is left alone.
        struct stat status = {};
        if (isTemporaryName(name) && ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode))
            ::unlinkat(folder, name.c_str(), 0);
    }
}

} // namespace card
