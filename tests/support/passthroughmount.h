#pragma once

#include "fileoperation.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct fuse;

// A file system in user space, served by threads of this process, that hands every request on to
// a real folder: what a program does on the mount point it does on that folder, through the
// kernel's own paths for a mounted volume. Before each request is handed on, the entrance is
// called with the request and the path on the volume that it concerns ("/SONG.MP3"; for a request
// on an open file, the path it was opened by): it may wait or sleep there. Requests are served by
// many threads, so that one that waits holds up only the callers that wait for it.
//
// One call behaves otherwise than on a real volume: fstat of an open file whose name has been
// removed fails with ENOENT (the kernel asks for it by the file's name, which is gone).
//
// Mounting needs root (or fusermount3) and /dev/fuse; it raises when it cannot. The mount is of
// the process's mount table: a test that gave itself one of its own (ownmounttable.h) leaves no
// mount behind even when it dies.
class PassThroughMount
{
public:
    using Entrance = std::function<void(FileOperation, std::string_view path)>;

    // Serves the backing folder at the mount point, which must be an empty folder. The name is
    // the volume's in the mount table: its source, and its type after "fuse.".
    PassThroughMount(const std::filesystem::path &backingFolder, const std::filesystem::path &mountPoint,
                     const std::string &name, Entrance entrance);
    // Unmounts. The entrance must let every request through by then. The mount leaves the mount
    // table at once; the files still open on it are served until they are closed, for a few
    // seconds at most (a test that forgot one), and then their calls fail.
    ~PassThroughMount();
    PassThroughMount(const PassThroughMount &) = delete;
    PassThroughMount &operator=(const PassThroughMount &) = delete;

private:
    // The file system's requests, which reach the backing folder and the entrance.
    friend struct PassThroughRequests;

    // The file system's connection in the kernel, by which it can be cut.
    unsigned int m_connection = 0;
    std::filesystem::path m_mountPoint;
    int m_backingFolder = -1;
    Entrance m_entrance;
    fuse *m_fuse = nullptr;
    std::thread m_loop;
    std::future<void> m_loopEnded;

    // An open file or folder: the backing descriptor, and the name it was opened by.
    struct OpenFile
    {
        int fd;
        std::string path;
    };
    std::mutex m_openFilesMutex;
    // By the handle the kernel knows each by. Those it never released (it drops the releases
    // still on their way when the volume ends) are closed with the mount.
    std::map<std::uint64_t, OpenFile> m_openFiles;
    std::uint64_t m_nextHandle = 1;
};
