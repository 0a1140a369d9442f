#pragma once

#include <string>
#include <vector>

// What a program printed on its standard output, and how it ended.
struct CommandResult
{
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string output;
    long peakKilobytes = 0; // the most memory it held at once (resident), for the benchmarks
};

enum class StandardError { Shown, Captured, Discarded };

// Runs a program found on the PATH with the arguments as they are, no shell in between. Its
// standard error goes to the test's own, into the output along with its standard output, or away.
CommandResult runCommand(const std::vector<std::string> &arguments, StandardError error = StandardError::Shown);

// The same, for a program that must succeed: anything else raises, naming the command.
std::string commandOutput(const std::vector<std::string> &arguments);
