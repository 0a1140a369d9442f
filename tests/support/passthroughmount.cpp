#include "passthroughmount.h"

#define FUSE_USE_VERSION 312
#include <fuse.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <stdexcept>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

int answer(int result)
{
    return result < 0 ? -errno : 0;
}

// The path within the backing folder, for the *at calls.
const char *relative(const char *path)
{
    return path[1] == '\0' ? "." : path + 1;
}

} // namespace

struct PassThroughRequests
{
    static PassThroughMount &mount() { return *static_cast<PassThroughMount *>(fuse_get_context()->private_data); }
    static int folder() { return mount().m_backingFolder; }

    static PassThroughMount::OpenFile &openFile(const fuse_file_info *info)
    {
        PassThroughMount &served = mount();
        const std::lock_guard lock(served.m_openFilesMutex);
        return served.m_openFiles.at(info->fh);
    }

    static int opened(fuse_file_info *info, int fd, const char *path)
    {
        if (fd < 0)
            return -errno;
        PassThroughMount &served = mount();
        const std::lock_guard lock(served.m_openFilesMutex);
        info->fh = served.m_nextHandle++;
        served.m_openFiles.emplace(info->fh, PassThroughMount::OpenFile{fd, path});
        return 0;
    }

    static int closed(fuse_file_info *info)
    {
        PassThroughMount &served = mount();
        const std::lock_guard lock(served.m_openFilesMutex);
        const auto file = served.m_openFiles.find(info->fh);
        const int result = ::close(file->second.fd);
        served.m_openFiles.erase(file);
        return answer(result);
    }

    // Each request passes the entrance first. libfuse cancels its idle threads when the mount ends;
    // a thread inside a request is not one of them, and finishes it first.
    class Entered
    {
    public:
        Entered(FileOperation operation, std::string_view path)
        {
            ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &m_cancelState);
            mount().m_entrance(operation, path);
        }
        ~Entered() { ::pthread_setcancelstate(m_cancelState, nullptr); }
        Entered(const Entered &) = delete;
        Entered &operator=(const Entered &) = delete;

    private:
        int m_cancelState = 0;
    };

    static void *init(fuse_conn_info *, fuse_config *config)
    {
        // The backing folder may change beside the mount, as a card's folder may under another
        // program: nothing is taken from the kernel's caches that the folder could contradict.
        config->entry_timeout = 0;
        config->negative_timeout = 0;
        config->attr_timeout = 0;
        config->use_ino = 1;
        // A file removed while open goes at once, as on a real volume, instead of being renamed
        // to a hidden name; requests on open files find them by their descriptor.
        config->hard_remove = 1;
        config->nullpath_ok = 1;
        return fuse_get_context()->private_data;
    }

    static int getattr(const char *path, struct stat *status, fuse_file_info *info)
    {
        if (info) {
            const Entered entered(FileOperation::Stat, openFile(info).path);
            return answer(::fstat(openFile(info).fd, status));
        }
        const Entered entered(FileOperation::Stat, path);
        return answer(::fstatat(folder(), relative(path), status, AT_SYMLINK_NOFOLLOW));
    }

    static int access(const char *path, int mode)
    {
        const Entered entered(FileOperation::Stat, path);
        return answer(::faccessat(folder(), relative(path), mode, 0));
    }

    static int readlink(const char *path, char *target, size_t size)
    {
        const Entered entered(FileOperation::Readlink, path);
        const ssize_t length = ::readlinkat(folder(), relative(path), target, size - 1);
        if (length < 0)
            return -errno;
        target[length] = '\0';
        return 0;
    }

    static int mkdir(const char *path, mode_t mode)
    {
        const Entered entered(FileOperation::Mkdir, path);
        return answer(::mkdirat(folder(), relative(path), mode));
    }

    static int unlink(const char *path)
    {
        const Entered entered(FileOperation::Unlink, path);
        return answer(::unlinkat(folder(), relative(path), 0));
    }

    static int rmdir(const char *path)
    {
        const Entered entered(FileOperation::Rmdir, path);
        return answer(::unlinkat(folder(), relative(path), AT_REMOVEDIR));
    }

    static int rename(const char *from, const char *to, unsigned int flags)
    {
        const Entered entered(FileOperation::Rename, from);
        return answer(::renameat2(folder(), relative(from), folder(), relative(to), flags));
    }

    static int chmod(const char *path, mode_t mode, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Chmod, info ? openFile(info).path : path);
        return answer(info ? ::fchmod(openFile(info).fd, mode) : ::fchmodat(folder(), relative(path), mode, 0));
    }

    static int chown(const char *path, uid_t owner, gid_t group, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Chown, info ? openFile(info).path : path);
        return answer(info ? ::fchown(openFile(info).fd, owner, group)
                           : ::fchownat(folder(), relative(path), owner, group, AT_SYMLINK_NOFOLLOW));
    }

    static int truncate(const char *path, off_t length, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Truncate, info ? openFile(info).path : path);
        if (info)
            return answer(::ftruncate(openFile(info).fd, length));
        const int fd = ::openat(folder(), relative(path), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return -errno;
        const int result = answer(::ftruncate(fd, length));
        ::close(fd);
        return result;
    }

    static int utimens(const char *path, const timespec times[2], fuse_file_info *info)
    {
        const Entered entered(FileOperation::SetTimes, info ? openFile(info).path : path);
        return answer(info ? ::futimens(openFile(info).fd, times)
                           : ::utimensat(folder(), relative(path), times, AT_SYMLINK_NOFOLLOW));
    }

    static int open(const char *path, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Open, path);
        return opened(info, ::openat(folder(), relative(path), info->flags | O_CLOEXEC), path);
    }

    static int create(const char *path, mode_t mode, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Create, path);
        return opened(info, ::openat(folder(), relative(path), info->flags | O_CREAT | O_CLOEXEC, mode), path);
    }

    static int read(const char *, char *bytes, size_t size, off_t offset, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Read, openFile(info).path);
        const ssize_t got = ::pread(openFile(info).fd, bytes, size, offset);
        return got < 0 ? -errno : static_cast<int>(got);
    }

    static int write(const char *, const char *bytes, size_t size, off_t offset, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Write, openFile(info).path);
        const ssize_t written = ::pwrite(openFile(info).fd, bytes, size, offset);
        return written < 0 ? -errno : static_cast<int>(written);
    }

    static int statfs(const char *path, struct statvfs *volume)
    {
        const Entered entered(FileOperation::Statfs, path);
        return answer(::fstatvfs(folder(), volume));
    }

    // Each close of a descriptor on the mount closes one on the backing file, so that what the
    // backing volume does on a close (report a late write error) reaches the caller.
    static int flush(const char *, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Flush, openFile(info).path);
        return answer(::close(::dup(openFile(info).fd)));
    }

    static int release(const char *, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Release, openFile(info).path);
        return closed(info);
    }

    static int fsync(const char *, int onlyData, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Fsync, openFile(info).path);
        return answer(onlyData ? ::fdatasync(openFile(info).fd) : ::fsync(openFile(info).fd));
    }

    static int fallocate(const char *, int mode, off_t offset, off_t length, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Fallocate, openFile(info).path);
        return answer(::fallocate(openFile(info).fd, mode, offset, length));
    }

    static int opendir(const char *path, fuse_file_info *info)
    {
        const Entered entered(FileOperation::OpenFolder, path);
        return opened(info, ::openat(folder(), relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC), path);
    }

    // The whole listing at once, each time it is read from its start: libfuse keeps it for the
    // kernel's later requests.
    static int readdir(const char *, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *info,
                       fuse_readdir_flags)
    {
        const Entered entered(FileOperation::ReadFolder, openFile(info).path);
        DIR *listing = ::fdopendir(::dup(openFile(info).fd));
        if (!listing)
            return -errno;
        ::rewinddir(listing);
        errno = 0;
        while (const dirent *entry = ::readdir(listing)) {
            struct stat status = {};
            status.st_ino = entry->d_ino;
            status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
            if (fill(buffer, entry->d_name, &status, 0, fuse_fill_dir_flags{}) != 0)
                break;
        }
        const int error = errno;
        ::closedir(listing);
        return -error;
    }

    static int fsyncdir(const char *, int onlyData, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Fsync, openFile(info).path);
        return answer(onlyData ? ::fdatasync(openFile(info).fd) : ::fsync(openFile(info).fd));
    }

    static int releasedir(const char *, fuse_file_info *info)
    {
        const Entered entered(FileOperation::Release, openFile(info).path);
        return closed(info);
    }

    static fuse_operations operations()
    {
        fuse_operations table = {};
        table.init = init;
        table.getattr = getattr;
        table.access = access;
        table.readlink = readlink;
        table.mkdir = mkdir;
        table.unlink = unlink;
        table.rmdir = rmdir;
        table.rename = rename;
        table.chmod = chmod;
        table.chown = chown;
        table.truncate = truncate;
        table.utimens = utimens;
        table.open = open;
        table.create = create;
        table.read = read;
        table.write = write;
        table.statfs = statfs;
        table.flush = flush;
        table.release = release;
        table.fsync = fsync;
        table.fallocate = fallocate;
        table.opendir = opendir;
        table.readdir = readdir;
        table.fsyncdir = fsyncdir;
        table.releasedir = releasedir;
        return table;
    }
};

PassThroughMount::PassThroughMount(const std::filesystem::path &backingFolder, const std::filesystem::path &mountPoint,
                                   const std::string &name, Entrance entrance)
    : m_mountPoint(mountPoint)
    , m_backingFolder(::open(backingFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    , m_entrance(std::move(entrance))
{
    if (m_backingFolder < 0)
        throw std::runtime_error("cannot open the folder " + backingFolder.string() + ": " + std::strerror(errno));
    const std::string options = "fsname=" + name + ",subtype=" + name;
    const char *arguments[] = {name.c_str(), "-o", options.c_str()};
    fuse_args parsed = FUSE_ARGS_INIT(3, const_cast<char **>(arguments));
    const fuse_operations operations = PassThroughRequests::operations();
    m_fuse = fuse_new(&parsed, &operations, sizeof operations, this);
    fuse_opt_free_args(&parsed);
    if (!m_fuse || fuse_mount(m_fuse, m_mountPoint.c_str()) != 0) {
        if (m_fuse)
            fuse_destroy(m_fuse);
        ::close(m_backingFolder);
        throw std::runtime_error("cannot mount a file system in user space on " + m_mountPoint.string()
                                 + " (it needs /dev/fuse and root)");
    }
    std::packaged_task<void()> loop([this] {
        fuse_loop_config *config = fuse_loop_cfg_create();
        // Enough threads for the requests that a test holds and for those that must go on beside them.
        fuse_loop_cfg_set_max_threads(config, 64);
        fuse_loop_mt(m_fuse, config);
        fuse_loop_cfg_destroy(config);
        // Whatever ended the loop, the connection goes with it: a request that came after it would
        // wait for an answer for ever, and so would the process, which serves the mount itself.
        fuse_unmount(m_fuse);
    });
    m_loopEnded = loop.get_future();
    m_loop = std::thread(std::move(loop));
    // Asked once the loop runs: until the server has answered the kernel's first request, every
    // call on the volume waits.
    struct stat mounted = {};
    ::stat(m_mountPoint.c_str(), &mounted);
    m_connection = minor(mounted.st_dev);
}

namespace {

// Cuts the connection through the kernel's control file system (mounted where it is not): every
// request waiting for the server fails, and the server's threads see the end.
void abortConnection(unsigned int connection)
{
    const std::filesystem::path connections = "/sys/fs/fuse/connections";
    const std::filesystem::path abort = connections / std::to_string(connection) / "abort";
    if (!std::filesystem::exists(abort))
        ::mount("fusectl", connections.c_str(), "fusectl", 0, nullptr);
    std::ofstream(abort) << "1\n";
}

} // namespace

PassThroughMount::~PassThroughMount()
{
    // Unmounted, the volume ends with the last file open on it, and with it the connection;
    // the server's threads then see the end, with every request answered.
    ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    if (m_loopEnded.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        abortConnection(m_connection);
    m_loop.join();
    fuse_destroy(m_fuse);
    for (const auto &[handle, file] : m_openFiles)
        ::close(file.fd);
    ::close(m_backingFolder);
}
