#include "crashreplay.h"

#include "crashstates.h"
#include "reversiblewrites.h"

#include <fstream>

namespace {

std::filesystem::path copyBeside(const std::filesystem::path &before, const char *name)
{
    std::filesystem::path copy = before.parent_path() / name;
    std::filesystem::copy_file(before, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

} // namespace

void replayInLogOrder(const std::filesystem::path &before, const std::vector<LoggedWrite> &writes, std::size_t start,
                      std::size_t end, const CrashStateCheck &check)
{
    const std::filesystem::path rebuilt = copyBeside(before, "in-log-order.img");
    FatImage card = FatImage::existing(rebuilt);
    ReversibleWrites bytes(rebuilt);
    int written = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].kind != LoggedWrite::Kind::Write)
            continue;
        bytes.write(writes[i].offset, writes[i].data);
        bytes.settle();
        if (i < start)
            continue;
        bytes.keep(0, 512); // the mark of a mounted volume, which the check may clear
        check(card, "a power cut after write " + std::to_string(++written), i > end);
        bytes.undo();
    }
}

void replayReordered(const std::filesystem::path &before, const std::vector<LoggedWrite> &writes, std::size_t start,
                     std::size_t end, const CrashStateCheck &check, const SettledEpochCheck &settled)
{
    const std::filesystem::path durable = copyBeside(before, "reordered.img");
    FatImage card = FatImage::existing(durable);
    ReversibleWrites bytes(durable);
    int epochNumber = 0;
    for (const Epoch &epoch : epochsOf(writes)) {
        const bool inTheOperation = epoch.writes.back() > start;
        const bool returned = epoch.writes.front() > end;
        if (inTheOperation) {
            ++epochNumber;
            for (const WriteSubset &subset : crashSubsets(epoch.writes.size())) {
                std::string taken;
                for (std::size_t i = 0; i < subset.size(); ++i) {
                    if (!subset[i])
                        continue;
                    const LoggedWrite &write = writes[epoch.writes[i]];
                    bytes.write(write.offset, write.data);
                    taken += " " + std::to_string(i + 1);
                }
                bytes.keep(0, 512);
                check(card,
                      "a power cut in epoch " + std::to_string(epochNumber) + " of "
                          + std::to_string(epoch.writes.size()) + " writes, with writes" + taken + " on the card",
                      returned);
                bytes.undo();
            }
        }
        for (const std::size_t i : epoch.writes)
            bytes.write(writes[i].offset, writes[i].data);
        bytes.settle();
        if (inTheOperation && settled)
            settled(card, epochNumber, returned);
    }
}
