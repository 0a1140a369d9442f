#pragma once

#include <cstddef>

namespace card {

// A copy holds two descriptors for each song of the group it writes. Most desktops start programs
// with a soft limit of 1,024 open files and a hard one far above it, leaving it to the program that
// needs more to ask: this raises the soft limit to the hard one. The program and its libraries wait
// with poll(), which takes descriptors above 1,024 as select() could not.
void raiseOpenFileLimit();

// How many files the process may hold open at once.
std::size_t openFileLimit();

} // namespace card
