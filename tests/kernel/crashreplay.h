#pragma once

#include "fatimage.h"
#include "writelog.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Where a power cut left the card: a description for a failure's message, and whether the
// program under test had returned by then.
struct CutPoint
{
    std::string where;
    bool returned = false;
};

// Rebuilds the card as a power cut leaves it during a logged run, from the card as it was before
// (`before`, which is not changed), and hands each state to `look`, which may read the card but
// must leave it as it found it, but for the volume's mark of a mounted volume (its first sector).
// `start` and `end` are the log's indices of the marks before and after the run; `scratch` a
// folder for the card being rebuilt.
//
// In log order: the card after each write from `start` on, in the order the card took them, and
// handed to `returned` as it was when the run returned. Gives the card as the log leaves it.
std::filesystem::path replayInLogOrder(const std::vector<LoggedWrite> &writes, std::size_t start, std::size_t end,
                                       const std::filesystem::path &before, const std::filesystem::path &scratch,
                                       const std::function<void(FatImage &, const CutPoint &)> &look,
                                       const std::function<void(FatImage &)> &returned);

// Reordered within each epoch (see crashstates.h): the states that a card that stores the writes
// since its last flush in any order may leave, each built on the state the epoch started from; and
// after each epoch of the run, the card as its flush left it, handed to `flushed` with the
// epoch's number.
void replayReordered(const std::vector<LoggedWrite> &writes, std::size_t start, std::size_t end,
                     const std::filesystem::path &before, const std::filesystem::path &scratch,
                     const std::function<void(FatImage &, const CutPoint &)> &look,
                     const std::function<void(FatImage &, int epoch)> &flushed);
