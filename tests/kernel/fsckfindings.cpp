/*
 * Sorts a report of fsck.fat line by line into counts, flags and the text of the costly findings.
 * Status 0 ends the work at once with nothing found. Otherwise each line is held against known
 * phrases in turn, while the two lines before it are kept to name the files. A report without a
 * known phrase becomes a fault as a whole.
 */
#include "fsckfindings.h"

#include <array>
#include <sstream>
#include <string_view>

namespace {

bool contains(std::string_view line, std::string_view piece)
{
    return line.find(piece) != std::string_view::npos;
}

} // namespace

FsckFindings classifyFsck(const CommandResult &fsck)
{
    FsckFindings findings;
    if (fsck.status == 0)
        return findings;
    // The file a finding is about stands on the line before it, or two lines before for a pair.
    static constexpr std::array costly{"share clusters",    "Contains a free cluster",    "Contains a bad cluster",
                                       "Bad start cluster", "Start cluster beyond limit", "Circular cluster chain"};
    std::istringstream report(fsck.output);
    std::string before;
    std::string previous;
    bool known = false;
    for (std::string line; std::getline(report, line); before = previous, previous = line) {
        if (contains(line, "Reclaimed ")) {
            // The 10 is the length of "Reclaimed ", and std::stoi stops after the number:
            // "Reclaimed 4 unused" adds 4.
            findings.lostClusters += std::stoi(line.substr(line.find("Reclaimed ") + 10));
            known = true;
        } else if (contains(line, "FATs differ but appear to be intact")) {
            findings.fatsDiffer = known = true;
        } else if (contains(line, "Free cluster summary")) {
            findings.freeCountWrong = known = true;
        } else if (contains(line, "cluster chain length is > ")) {
            // This phrase must be tried before the next, which has no ">", or the two could not be
            // told apart by their order of cost.
            findings.chainLongerThanFile = known = true;
        } else if (contains(line, "cluster chain length is ")) {
            findings.faults.append(previous).append("\n").append(line).append(" (a chain shorter than its file)\n");
        } else {
            findings.sharedClusters = findings.sharedClusters || contains(line, "share clusters");
            for (const char *piece : costly) {
                if (!contains(line, piece))
                    continue;
                if (contains(line, "share"))
                    findings.faults.append(before).append(" ");
                findings.faults.append(previous).append("\n").append(line).append("\n");
            }
        }
    }
    if (!known && findings.faults.empty())
        findings.faults = fsck.output;
    return findings;
}
