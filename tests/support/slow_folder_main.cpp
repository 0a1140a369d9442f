// Serves a folder at a mount point as a slow card would: each open of a file and each read from
// one waits the time given before it is answered. It runs until SIGTERM or SIGINT, and then
// unmounts; a line on its standard output tells that the mount is there. For tests and benchmarks
// that run the program in another process.
//
//   slow_folder BACKING_FOLDER MOUNT_POINT MILLISECONDS

#include "passthroughmount.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BACKING_FOLDER MOUNT_POINT MILLISECONDS\n", argv[0]);
        return 2;
    }
    const std::chrono::milliseconds delay(std::stoi(argv[3]));
    // Taken by the main thread alone: the file system's threads, started below, inherit the mask.
    sigset_t endings;
    sigemptyset(&endings);
    sigaddset(&endings, SIGTERM);
    sigaddset(&endings, SIGINT);
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);
    try {
        const PassThroughMount mount(argv[1], argv[2], "slowfolder",
                                     [delay](FileOperation operation, std::string_view) {
                                         if (operation == FileOperation::Open || operation == FileOperation::Read)
                                             std::this_thread::sleep_for(delay);
                                     });
        std::printf("mounted %s\n", argv[2]);
        std::fflush(stdout);
        int ending = 0;
        sigwait(&endings, &ending);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
