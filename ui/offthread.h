#pragma once

#include <functional>

// Runs the work on a thread of its own and waits for it in an event loop of the window's thread,
// so that the windows keep painting and their dialogs keep answering meanwhile. What the work
// raises is raised here again, once it has ended.
void runOffTheWindowThread(const std::function<void()> &work);
