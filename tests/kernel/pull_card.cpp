// Pulls the card from under a running program once the card has taken a given number of writes,
// inside user-mode Linux: the card's device-mapper device is swapped to the error target, so that
// every later read or write fails as on a card that is gone.
//
//   pull_card DEVICE COUNT REPORT COMMAND...   pulls the card when it has taken COUNT writes;
//                                              REPORT gets the count it was pulled at, or "not pulled"
//   pull_card DEVICE - REPORT COMMAND...       pulls nothing; REPORT gets, one a line, every count of
//                                              writes the card had taken at one of the command's
//                                              system calls
//
// DEVICE is the device's folder under /sys/block (for example /sys/block/dm-0). A count is that
// of the write requests the device completed after the command started, as its statistics count
// them.
//
// Why this is deterministic: the command runs under ptrace and stops at the entry and the exit of
// every system call. At each stop the program is waited for until the device has nothing in
// flight; with the kernel's periodic writeback switched off (the caller's job), nothing else
// writes to the card, so the count at each stop is the same from run to run, and a pull at a stop
// lands between the same two writes every time. Counts that fall inside one system call (a batch
// of writes that a sync sends and then waits for as a whole) are not reached: a pull there leaves
// the card as a power cut at that write does, which the write log covers, and the program learns
// of it from the same failing call as from a pull just before it.

#include "command.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string firstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        throw std::runtime_error("cannot read " + path);
    return line;
}

// The write requests the device has completed, once none is in flight.
long settledWrites(const std::string &device)
{
    for (;;) {
        long reading = 0;
        long writing = 0;
        std::istringstream(firstLine(device + "/inflight")) >> reading >> writing;
        if (reading == 0 && writing == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The fifth field of the device's statistics: write requests completed.
    std::istringstream statistics(firstLine(device + "/stat"));
    long field = 0;
    for (int i = 0; i < 5; ++i)
        statistics >> field;
    return field;
}

// Swaps the device's table for the error target. The suspension neither flushes nor freezes the
// file system on it: either would write to the card at the moment it is pulled.
void pull(const std::string &device)
{
    const std::string name = firstLine(device + "/dm/name");
    const std::string sectors = firstLine(device + "/size");
    commandOutput({"dmsetup", "suspend", "--noflush", "--nolockfs", name});
    commandOutput({"dmsetup", "load", name, "--table", "0 " + sectors + " error"});
    commandOutput({"dmsetup", "resume", name});
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fputs("usage: pull_card DEVICE COUNT|- REPORT COMMAND...\n", stderr);
        return 2;
    }
    const std::string device = argv[1];
    const bool counting = std::string(argv[2]) == "-";
    const long pullAt = counting ? -1 : std::stol(argv[2]);

    const pid_t child = ::fork();
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execvp(argv[4], argv + 4);
        std::perror(argv[4]);
        ::_exit(127);
    }

    try {
        int status = 0;
        ::waitpid(child, &status, 0); // stopped at its exec
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        const long start = settledWrites(device);
        std::set<long> counts;
        long pulledAt = -1;
        int signal = 0;
        for (;;) {
            ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
            ::waitpid(child, &status, 0);
            if (WIFEXITED(status) || WIFSIGNALED(status))
                break;
            signal = 0;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                signal = WSTOPSIG(status);
                continue;
            }
            const long writes = settledWrites(device) - start;
            counts.insert(writes);
            if (!counting && writes >= pullAt) {
                pull(device);
                pulledAt = writes;
                ::ptrace(PTRACE_DETACH, child, nullptr, 0);
                ::waitpid(child, &status, 0);
                break;
            }
        }
        std::ofstream report(argv[3]);
        if (counting) {
            for (const long count : counts)
                report << count << '\n';
        } else if (pulledAt >= 0) {
            report << pulledAt << '\n';
        } else {
            report << "not pulled\n";
        }
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "pull_card: %s\n", failure.what());
        ::kill(child, SIGKILL);
        return 1;
    }
    return 0;
}
