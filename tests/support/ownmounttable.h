#pragma once

#include <string>

// Gives the process a mount table of its own, so that what its tests mount and unmount is not seen
// by other programs (another test's window follows every card that comes), nor theirs by it, and
// so that a test that dies leaves no mount behind: the table goes with the process. Call it first
// thing in main(), before any thread starts. Empty, or the reason it cannot.
std::string useOwnMountTable();
