#pragma once

#include <cstddef>

// The requests that the kernel sends a file system in user space, by the calls they come from.
enum class FileOperation {
    Stat,       // stat, lstat, fstat, access
    OpenFolder, // open of a folder, for its listing or its fsync
    ReadFolder, // getdents
    Open,       // open of an existing file
    Create,     // open with O_CREAT of a file that is not there
    Read,       // read, pread, sendfile from the file
    Write,      // write, pwrite, sendfile into the file
    Flush,      // each close of a descriptor
    Fsync,      // fsync and fdatasync, of a file or of a folder
    Release,    // the last close of an open file or folder
    Rename,     // rename, renameat2 with its flags
    Unlink,
    Truncate, // truncate, ftruncate, open with O_TRUNC
    Fallocate,
    Statfs,   // statfs, statvfs of any path on the volume
    SetTimes, // utimensat, futimens
    Chmod,
    Chown,
    Mkdir,
    Rmdir,
    Readlink,
};

inline constexpr std::size_t fileOperationCount = static_cast<std::size_t>(FileOperation::Readlink) + 1;
