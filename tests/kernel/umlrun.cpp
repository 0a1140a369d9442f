/*
 * Runs a command in user-mode Linux by starting uml-run and turning the files it leaves in the
 * work folder into a CommandResult. The two public runners only choose the options; a shared
 * helper builds the command line, checks uml-run's own status and then reads the command's
 * results. A machine that fails therefore raises, while a command that fails is returned with its
 * status.
 */
#include "umlrun.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

std::string fileContent(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("uml-run left no " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

ScratchFolder::ScratchFolder()
{
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and afterwards the string
    // holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "vt-playlist-kernel-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder in " + pattern);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path cardRoot(const std::filesystem::path &work)
{
    return work / "card";
}

namespace {

// uml-run with its options, then the image, the work folder and the command.
CommandResult runUml(std::vector<std::string> arguments, const std::filesystem::path &image,
                     const std::filesystem::path &work, const std::vector<std::string> &command)
{
    arguments.insert(arguments.begin(), UML_RUN);
    arguments.push_back(image.string());
    arguments.push_back(work.string());
    arguments.insert(arguments.end(), command.begin(), command.end());
    // Capturing standard error puts uml-run's own messages into the exception's text.
    const CommandResult machine = runCommand(arguments, StandardError::Captured);
    if (machine.status != 0)
        throw std::runtime_error(machine.output);
    // What the command said on its standard error belongs in the test's report.
    std::cerr << fileContent(work / "stderr");
    // stoi raises when the status file does not start with a number.
    return {std::stoi(fileContent(work / "status")), fileContent(work / "stdout")};
}

} // namespace

CommandResult runInUml(const std::filesystem::path &image, const std::string &mountOptions,
                       const std::filesystem::path &work, const std::vector<std::string> &command)
{
    return runUml({"-o", mountOptions}, image, work, command);
}

CommandResult runOnDisksInUml(const std::filesystem::path &image, const std::vector<std::filesystem::path> &disks,
                              const std::filesystem::path &work, const std::vector<std::string> &command)
{
    // Each disk gets its own -d: disks a and b give "-n -d a -d b".
    std::vector<std::string> options{"-n"};
    for (const std::filesystem::path &disk : disks) {
        options.push_back("-d");
        options.push_back(disk.string());
    }
    return runUml(options, image, work, command);
}

std::string cardProbe()
{
    return CARD_PROBE;
}
