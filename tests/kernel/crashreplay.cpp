#include "crashreplay.h"

#include "crashstates.h"
#include "reversiblewrites.h"

#include <fstream>

std::filesystem::path replayInLogOrder(const std::vector<LoggedWrite> &writes, std::size_t start, std::size_t end,
                                       const std::filesystem::path &before, const std::filesystem::path &scratch,
                                       const std::function<void(FatImage &, const CutPoint &)> &look,
                                       const std::function<void(FatImage &)> &returned)
{
    std::filesystem::path rebuilt = scratch / "in-log-order.img";
    std::filesystem::copy_file(before, rebuilt, std::filesystem::copy_options::overwrite_existing);
    FatImage card = FatImage::existing(rebuilt);
    std::fstream bytes(rebuilt, std::ios::binary | std::ios::in | std::ios::out);
    int states = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const LoggedWrite &write = writes[i];
        if (i == end)
            returned(card);
        if (write.kind != LoggedWrite::Kind::Write)
            continue;
        bytes.seekp(static_cast<std::streamoff>(write.offset));
        bytes.write(write.data.data(), static_cast<std::streamsize>(write.data.size()));
        bytes.flush();
        if (i < start)
            continue;
        const bool afterwards = i > end;
        look(card,
             {"a power cut after write " + std::to_string(++states) + (afterwards ? " (after it returned)" : ""),
              afterwards});
    }
    return rebuilt;
}

void replayReordered(const std::vector<LoggedWrite> &writes, std::size_t start, std::size_t end,
                     const std::filesystem::path &before, const std::filesystem::path &scratch,
                     const std::function<void(FatImage &, const CutPoint &)> &look,
                     const std::function<void(FatImage &, int epoch)> &flushed)
{
    const std::filesystem::path durable = scratch / "durable.img";
    std::filesystem::copy_file(before, durable, std::filesystem::copy_options::overwrite_existing);
    FatImage card = FatImage::existing(durable);
    ReversibleWrites bytes(durable);
    int epochNumber = 0;
    for (const Epoch &epoch : epochsOf(writes)) {
        const bool inTheRun = epoch.writes.back() > start;
        const bool returned = epoch.writes.front() > end;
        if (inTheRun) {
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
                bytes.keep(0, 512); // the mark of a mounted volume, which a look may clear
                look(card,
                     {"a power cut in epoch " + std::to_string(epochNumber) + " of "
                          + std::to_string(epoch.writes.size()) + " writes, with writes" + taken + " on the card"
                          + (returned ? " (after it returned)" : ""),
                      returned});
                bytes.undo();
            }
        }
        for (const std::size_t i : epoch.writes)
            bytes.write(writes[i].offset, writes[i].data);
        bytes.settle();
        if (inTheRun && epoch.writes.front() < end)
            flushed(card, epochNumber);
    }
}
