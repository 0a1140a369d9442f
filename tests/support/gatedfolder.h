#pragma once

#include "fileoperation.h"
#include "passthroughmount.h"
#include "scratchfolder.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A real folder served at a mount point of its own, on which a test holds the requests it chooses
// until it lets them go: a card that is as slow as the test wants, exactly where it wants, without
// a sleep. Everything else passes through at once, so that a held read of one file does not stop
// a stat of it, nor the volume's statfs.
//
// The kernel holds a folder's lock while it creates, renames or removes an entry in it: a held
// Create, Rename or Unlink holds up every lookup in that folder too, as a slow card would.
//
// Mounting needs root and /dev/fuse; the fixture raises when it cannot. A test that mounts one
// gives itself a mount table of its own first (ownmounttable.h), so that no mount outlives it.
class GatedFolder
{
public:
    using Operation = FileOperation;

    // Serves the backing folder at a fresh mount point in the parent folder (for example /media,
    // where the desktop mounts cards).
    explicit GatedFolder(const std::filesystem::path &backingFolder,
                         const std::filesystem::path &parentFolder = std::filesystem::temp_directory_path());
    // Lets every held caller go, then unmounts.
    ~GatedFolder();
    GatedFolder(const GatedFolder &) = delete;
    GatedFolder &operator=(const GatedFolder &) = delete;

    const std::filesystem::path &mountPoint() const { return m_mountPoint.path(); }

    // From now on the operation waits on its way in until it is released; with a file name, only
    // on the files and folders of that name (the last part of the path, as in "SONG.MP3").
    void hold(Operation operation, const std::string &fileName = {});
    // True once so many callers wait in held operations; false when the time runs out first.
    bool waitUntilHeld(std::chrono::milliseconds timeout, std::size_t callers = 1);
    // Lets the caller that has waited longest go on; the holds stay for the callers after it.
    // When none waits, the next one to come passes.
    void releaseOne();
    // Lets every waiting caller go on, and lifts every hold.
    void release();

    // How many requests of the kind the volume has had, held ones included. The kernel adds
    // requests of its own (a Stat before an Open, a Flush at each close).
    std::size_t seen(Operation operation) const;
    // How many callers wait in held operations now.
    std::size_t waiting() const;

private:
    void enter(Operation operation, std::string_view path);
    bool isHeld(Operation operation, std::string_view path) const;
    std::size_t waitingNow() const;

    ScratchFolder m_mountPoint;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<Operation, std::string>> m_holds;
    std::array<std::size_t, fileOperationCount> m_seen = {};
    // Each held caller draws the next number; those below the count let through go on.
    std::size_t m_arrived = 0;
    std::size_t m_letThrough = 0;
    bool m_closing = false;
    std::unique_ptr<PassThroughMount> m_mount;
};
