/*
 * Cuts a write log into epochs and lists what a power cut may leave of one. epochsOf gathers each
 * epoch's log indices, and crashSubsets needs only their number. Entry i of a subset then stands
 * for the epoch's write i, not for entry i of the log.
 */
#include "crashstates.h"

#include <algorithm>
#include <random>
#include <set>

std::vector<Epoch> epochsOf(const std::vector<LoggedWrite> &log)
{
    // One epoch is open from the start, so back() is valid even when the log begins with a flush.
    std::vector<Epoch> epochs(1);
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].kind == LoggedWrite::Kind::Write)
            epochs.back().writes.push_back(i);
        else if (log[i].kind == LoggedWrite::Kind::Flush && !epochs.back().writes.empty())
            epochs.emplace_back();
    }
    // A log that ends on a flush, or has no writes, leaves an empty epoch here.
    if (epochs.back().writes.empty())
        epochs.pop_back();
    return epochs;
}

std::vector<WriteSubset> crashSubsets(std::size_t writes)
{
    constexpr std::size_t everySubsetUpTo = 10;
    constexpr int sampled = 64;
    if (writes <= everySubsetUpTo) {
        std::vector<WriteSubset> subsets;
        for (unsigned long bits = 1; bits < 1ul << writes; ++bits) {
            WriteSubset subset(writes);
            for (std::size_t i = 0; i < writes; ++i)
                subset[i] = bits >> i & 1;
            subsets.push_back(subset);
        }
        return subsets;
    }
    // The set drops duplicates: the prefix of one write is also keepOne for write 0.
    std::set<WriteSubset> subsets;
    for (std::size_t i = 0; i < writes; ++i) {
        WriteSubset dropOne(writes, true);
        dropOne[i] = false;
        subsets.insert(dropOne);
        WriteSubset keepOne(writes, false);
        keepOne[i] = true;
        subsets.insert(keepOne);
        WriteSubset prefix(writes, false);
        std::fill(prefix.begin(), prefix.begin() + static_cast<std::ptrdiff_t>(i) + 1, true);
        subsets.insert(prefix);
    }
    std::mt19937 random(15);
    for (int i = 0; i < sampled; ++i) {
        WriteSubset subset(writes);
        for (std::size_t j = 0; j < writes; ++j)
            subset[j] = random() & 1;
        if (std::find(subset.begin(), subset.end(), true) != subset.end())
            subsets.insert(subset);
    }
    return {subsets.begin(), subsets.end()};
}
