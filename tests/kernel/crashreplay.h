#pragma once

#include "fatimage.h"
#include "writelog.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One card as a power cut during a logged operation leaves it, handed to a check: the card, where
// the cut came, and whether the operation had returned by then. The card is taken back after the
// check, which may read it and clear its mark of a mounted volume.
using CrashStateCheck = std::function<void(FatImage &card, const std::string &where, bool returned)>;

// Rebuilds the card from its image before the operation (`before`, which is left as it is) and the
// log of its writes, whose marks `start` and `end` enclose the operation, in both crash models:
// after each write in log order, and with any subset of an epoch's writes on the card (see
// crashstates.h). Each state from the operation's start on goes to the check; the scratch images
// are made beside `before`.
void replayInLogOrder(const std::filesystem::path &before, const std::vector<LoggedWrite> &writes, std::size_t start,
                      std::size_t end, const CrashStateCheck &check);
// The card as each epoch of the operation left it, once all its writes are on it, with the
// epoch's number from the operation's first on.
using SettledEpochCheck = std::function<void(FatImage &card, int epoch, bool returned)>;
void replayReordered(const std::filesystem::path &before, const std::vector<LoggedWrite> &writes, std::size_t start,
                     std::size_t end, const CrashStateCheck &check, const SettledEpochCheck &settled = {});
