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
    std::string pattern = (std::filesystem::temp_directory_path() / "vt-playlist-kernel-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder in " + pattern);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path cardRoot(const std::filesystem::path &work)
{
    return work / "card";
}

CommandResult runInUml(const std::filesystem::path &image, const std::string &mountOptions,
                       const std::filesystem::path &work, const std::vector<std::string> &command)
{
    std::vector<std::string> arguments{UML_RUN, "-o", mountOptions, image.string(), work.string()};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const CommandResult machine = runCommand(arguments, StandardError::Captured);
    if (machine.status != 0)
        throw std::runtime_error(machine.output);
    // What the command said on its standard error belongs in the test's report.
    std::cerr << fileContent(work / "stderr");
    return {std::stoi(fileContent(work / "status")), fileContent(work / "stdout")};
}

std::string cardProbe()
{
    return CARD_PROBE;
}
