#pragma once

#include "writelog.h"

#include <cstddef>
#include <vector>

// The crash model of a card that may reorder its writes: only what was written before a completed
// cache flush is sure to be on the medium. The writes sent since the last flush (an epoch) may
// reach it in any order, so a power cut leaves everything of the earlier epochs and any subset of
// the current one's writes. The log-writes target logs a write when the flush that covers it
// arrives, and the flush right after the writes it made safe, so the epochs are cut at the flushes.
struct Epoch
{
    std::vector<std::size_t> writes; // indices into the log, in log order
};

std::vector<Epoch> epochsOf(const std::vector<LoggedWrite> &log);

// Which of an epoch's writes reached the card, one entry per write. Every non-empty subset of up
// to ten writes (the empty one is the state the previous epoch left); of a larger epoch the sets
// that drop one write or keep one, every prefix and a sample drawn with a fixed seed.
using WriteSubset = std::vector<bool>;
std::vector<WriteSubset> crashSubsets(std::size_t writes);
