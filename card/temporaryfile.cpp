#include "temporaryfile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <vector>

namespace card {

namespace {

constexpr std::string_view namePrefix = "VTPL";
constexpr std::string_view nameExtension = ".TMP";
constexpr int nameDigits = 4;

bool sameLetters(std::string_view text, std::string_view upperCase)
{
    if (text.size() != upperCase.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != upperCase[i])
            return false;
    }
    return true;
}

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
        digits.insert(0, nameDigits - digits.size(), '0');
        std::string name = std::string(namePrefix) + digits + std::string(nameExtension);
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
    if (name.size() != digitsEnd + nameExtension.size())
        return false;
    for (std::size_t i = namePrefix.size(); i < digitsEnd; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    // Case aside: a mount may show short names in lower case.
    return sameLetters(name.substr(0, namePrefix.size()), namePrefix)
        && sameLetters(name.substr(digitsEnd), nameExtension);
}

void removeLeftoverTemporaryFiles(int folder)
{
    // A descriptor of its own, so that reading the listing moves no position the caller shares.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *directory = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!directory) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent *entry = ::readdir(directory))
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && isTemporaryName(entry->d_name))
            leftovers.emplace_back(entry->d_name);
    ::closedir(directory);
    // Removed once the listing is done: removing while reading may skip entries.
    for (const std::string &name : leftovers)
        ::unlinkat(folder, name.c_str(), 0);
}

} // namespace card
