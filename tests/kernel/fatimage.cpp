#include "fatimage.h"

#include "filecontent.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A host file holding the content, removed when it goes out of scope.
class HostFile
{
public:
    HostFile(const std::filesystem::path &path, const std::string &content) : m_path(path)
    {
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before mcopy opens the file.
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~HostFile() { std::filesystem::remove(m_path); }
    // A copy would remove the same file while the other object still needs it.
    HostFile(const HostFile &) = delete;
    HostFile &operator=(const HostFile &) = delete;

    std::string name() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

} // namespace

FatImage::FatImage(std::filesystem::path path, int fatBits, std::optional<int> rootEntries) : m_path(std::move(path))
{
    std::filesystem::remove(m_path);
    const std::string kibibytes = fatBits == 32 ? "40000" : "8192";
    std::vector<std::string> mkfs = {"mkfs.fat", "-C", "-F", std::to_string(fatBits), "-s", "1"};
    if (rootEntries)
        mkfs.insert(mkfs.end(), {"-r", std::to_string(*rootEntries)});
    mkfs.insert(mkfs.end(), {m_path.string(), kibibytes});
    commandOutput(mkfs);
}

FatImage FatImage::existing(std::filesystem::path path)
{
    return FatImage(std::move(path));
}

void FatImage::addFile(const std::string &name, const std::string &content)
{
    // The host file must outlive the mcopy run, so it is a named object and not a temporary.
    const HostFile file(m_path.string() + ".content", content);
    commandOutput({"mcopy", "-i", m_path.string(), file.name(), onVolume(name)});
}

std::vector<std::string> FatImage::addEmptyFiles(int count)
{
    // One mcopy for all of them: hundreds of runs of it would take seconds.
    const std::filesystem::path folder = m_path.string() + ".files";
    std::filesystem::create_directory(folder);
    std::vector<std::string> command{"mcopy", "-i", m_path.string()};
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        // Opening the stream is what creates the empty file.
        const std::ofstream empty(folder / name);
        command.push_back((folder / name).string());
        names.push_back(name);
    }
    command.push_back("::");
    commandOutput(command);
    std::filesystem::remove_all(folder);
    return names;
}

void FatImage::addFolder(const std::string &name)
{
    commandOutput({"mmd", "-i", m_path.string(), onVolume(name)});
}

void FatImage::remove(const std::string &name)
{
    commandOutput({"mdel", "-i", m_path.string(), onVolume(name)});
}

void FatImage::setAttributes(const std::string &name, const std::string &flags)
{
    commandOutput({"mattrib", "-i", m_path.string(), flags, onVolume(name)});
}

void FatImage::fill(const std::string &name)
{
    // Free space comes in whole clusters, so a file of exactly that length leaves no part of one
    // over.
    addFile(name, std::string(freeBytes(), 'f'));
    if (const std::size_t left = freeBytes())
        throw std::runtime_error(std::to_string(left) + " bytes are still free after filling " + m_path.string());
}

std::size_t FatImage::freeBytes() const
{
    // mdir ends with "<n> bytes free", the number grouped by spaces.
    std::istringstream listing(commandOutput({"mdir", "-i", m_path.string(), "::"}));
    std::string line;
    // The number's groups are joined digit by digit: "8 323 072 bytes free" becomes 8323072.
    // Without such a line the string stays empty and std::stoul throws.
    std::string digits;
    while (std::getline(listing, line)) {
        if (line.find("bytes free") == std::string::npos)
            continue;
        for (const char c : line)
            if (c >= '0' && c <= '9')
                digits += c;
    }
    return std::stoul(digits);
}

std::string FatImage::read(const std::string &name) const
{
    return commandOutput({"mcopy", "-i", m_path.string(), onVolume(name), "-"});
}

std::optional<std::string> FatImage::readIfReadable(const std::string &name) const
{
    // A failing mcopy is an answer here and not an error, so its status is looked at and its error
    // text dropped.
    CommandResult copy = runCommand({"mcopy", "-i", m_path.string(), onVolume(name), "-"}, StandardError::Discarded);
    if (copy.status != 0)
        return std::nullopt;
    return std::move(copy.output);
}

std::vector<std::optional<std::string>> FatImage::readEachIfReadable(const std::vector<std::string> &names,
                                                                     const std::filesystem::path &folder) const
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> command{"mcopy", "-n", "-i", m_path.string()};
    for (const std::string &name : names)
        command.push_back(onVolume(name));
    command.push_back(folder.string() + "/");
    // A file it cannot read fails the run, and the others are copied all the same.
    runCommand(command, StandardError::Discarded);
    std::vector<std::optional<std::string>> contents;
    for (const std::string &name : names) {
        const std::filesystem::path copy = folder / std::filesystem::path(name).filename();
        contents.push_back(std::filesystem::exists(copy) ? std::optional(fileContent(copy)) : std::nullopt);
    }
    return contents;
}

std::vector<std::string> FatImage::rootNames() const
{
    std::istringstream listing(commandOutput({"mdir", "-a", "-b", "-i", m_path.string(), "::"}));
    std::vector<std::string> names;
    std::string line;
    // The search starts before the last character to pass over a folder's trailing slash:
    // "::/MUSIC/" gives "MUSIC/" and "::/A.MP3" gives "A.MP3".
    while (std::getline(listing, line))
        names.push_back(line.substr(line.rfind('/', line.size() - 2) + 1));
    return names;
}

CommandResult FatImage::check() const
{
    return runCommand({"fsck.fat", "-n", m_path.string()});
}

void FatImage::clearDirtyBit()
{
    std::fstream volume(m_path, std::ios::binary | std::ios::in | std::ios::out);
    char bootSector[512];
    if (!volume.read(bootSector, sizeof bootSector))
        throw std::runtime_error("no boot sector in " + m_path.string());
    // The state byte follows the extended boot record's drive number: at 37 on FAT12/16, at 65 on
    // FAT32, whose root folder has no fixed size (0 at 17).
    const bool fat32 = bootSector[17] == 0 && bootSector[18] == 0;
    const std::streamoff state = fat32 ? 65 : 37;
    // Only bit 0 is cleared; the other bits of the state byte stay as they were.
    bootSector[state] = static_cast<char>(bootSector[state] & ~1);
    // The read above moved the file position, so it is set again before the one byte is written.
    volume.seekp(state);
    volume.write(bootSector + state, 1);
}
