/*
 * Turns a test's command into one uml-run call on the card image and returns what the command left
 * behind. The run variants differ only in the options they choose; runUml adds the paths and the
 * command, then reads the results from files in the work folder.
 */
#include "kerneltest.h"

#include "filecontent.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

FatImage &KernelTest::makeCard(int fatBits)
{
    // A second call destroys the earlier FatImage, so references from the first call dangle.
    return m_card.emplace(imagePath(), fatBits);
}

std::string KernelTest::leftByMachine(const std::string &name) const
{
    if (!std::filesystem::is_regular_file(machineFile(name)))
        throw std::runtime_error("the machine left no " + machineFile(name).string());
    return fileContent(machineFile(name));
}

CommandResult KernelTest::run(const std::vector<std::string> &command, const std::string &mountOptions)
{
    return runUml({"-o", mountOptions}, command);
}

CommandResult KernelTest::runOnDisks(const std::vector<std::filesystem::path> &disks,
                                     const std::vector<std::string> &command)
{
    std::vector<std::string> options{"-n", "-m"};
    // One disk, log.img, gives -n -m -d and its path.
    for (const std::filesystem::path &disk : disks) {
        options.push_back("-d");
        options.push_back(disk.string());
    }
    return runUml(options, command);
}

CommandResult KernelTest::runOnImageFiles(const std::vector<std::string> &command)
{
    return runUml({"-n", "-l"}, command);
}

// uml-run with its options, then the image, the work folder and the command.
CommandResult KernelTest::runUml(std::vector<std::string> arguments, const std::vector<std::string> &command)
{
    arguments.insert(arguments.begin(), UML_RUN);
    arguments.push_back(imagePath().string());
    arguments.push_back(work().string());
    arguments.insert(arguments.end(), command.begin(), command.end());
    const CommandResult machine = runCommand(arguments, StandardError::Captured);
    // This status is uml-run's own; a command that fails inside the machine does not throw but is
    // reported through the status file.
    if (machine.status != 0)
        throw std::runtime_error(machine.output);
    // What the command said on its standard error belongs in the test's report.
    std::cerr << leftByMachine("stderr");
    // std::stoi ignores a trailing newline but throws when the file holds no number.
    return {.status = std::stoi(leftByMachine("status")), .output = leftByMachine("stdout")};
}
