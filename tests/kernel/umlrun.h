#pragma once

#include "command.h"

#include <filesystem>
#include <string>
#include <vector>

// A folder of its own for one test's image and machine files, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The card as the command inside sees it: where uml-run mounts the image.
std::filesystem::path cardRoot(const std::filesystem::path &work);

// Boots user-mode Linux, mounts the image with the vfat driver and the options given at
// cardRoot(work), runs the command there and returns what it printed and its exit status.
// Raises with uml-run's reason when the machine could not run it: no boot, no mount.
CommandResult runInUml(const std::filesystem::path &image, const std::string &mountOptions,
                       const std::filesystem::path &work, const std::vector<std::string> &command);

// The same with further disks attached (as /dev/ubdb and on) and the device mapper loaded, and
// nothing mounted: the command puts the card together itself (see card-save).
CommandResult runOnDisksInUml(const std::filesystem::path &image, const std::vector<std::filesystem::path> &disks,
                              const std::filesystem::path &work, const std::vector<std::string> &command);

// The probe that runs the card code inside: "scan ROOT" and "write FILE NAME...".
std::string cardProbe();
