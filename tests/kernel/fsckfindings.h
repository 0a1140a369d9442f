#pragma once

#include "command.h"

#include <string>

// What fsck.fat -n reports about a card, sorted by what it costs the owner. Clusters that no file
// holds (lost), a file whose chain runs on past its length, FAT copies that differ while each is
// intact and a wrong count of free clusters cost only space. Two entries on one cluster, a chain
// shorter than its file, an entry on a free or bad cluster and anything it reports that is not
// known here cost a file: the next file written may take its clusters.
struct FsckFindings
{
    int lostClusters = 0;
    bool chainLongerThanFile = false;
    bool fatsDiffer = false;
    bool freeCountWrong = false;
    bool sharedClusters = false;
    std::string faults; // the report's lines about the costly findings, empty when there are none

    bool sound() const { return faults.empty(); }
    bool anything() const
    {
        return lostClusters > 0 || chainLongerThanFile || fatsDiffer || freeCountWrong || !sound();
    }
};

FsckFindings classifyFsck(const CommandResult &fsck);
