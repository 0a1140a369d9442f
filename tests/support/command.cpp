/*
 * Starts a program with its standard output on a pipe, collects what it prints until the pipe
 * ends, then reaps it for its status and peak memory. The stricter variant builds on this and
 * turns any status but 0 into an exception that carries the output.
 */
#include "command.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

CommandResult runCommand(const std::vector<std::string> &arguments, StandardError error)
{
    // The pointers refer to the caller's strings, and the list must end with a null pointer.
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0)
        throw std::runtime_error("no pipe for " + arguments.front());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // Both streams share one pipe, so their text lands in a single output.
    if (error == StandardError::Captured)
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    if (error == StandardError::Discarded)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        throw std::runtime_error("cannot start " + arguments.front());
    }

    CommandResult result;
    char buffer[65536];
    ssize_t got = 0;
    // The end of the pipe comes once no process holds its write end, hence the parent's close
    // above. Reading before waiting matters too: a child that fills the pipe would block and never
    // exit.
    while ((got = ::read(output[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(got));
    ::close(output[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // A child killed by a signal has no exit status and gets -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

std::string commandOutput(const std::vector<std::string> &arguments)
{
    CommandResult result = runCommand(arguments);
    if (result.status != 0) {
        std::string line;
        for (const std::string &argument : arguments)
            line += " " + argument;
        throw std::runtime_error("failed (status " + std::to_string(result.status) + "):" + line + "\n"
                                 + result.output);
    }
    // A member of a local is not moved implicitly on return.
    return std::move(result.output);
}
