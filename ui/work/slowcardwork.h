#pragma once

#include "worklook.h"

#include <functional>

class QWidget;
class WorkProgress;

// Runs work that waits on the card (or on the system's disk service) on a thread of its own, so
// that the window keeps painting and answering screen readers meanwhile, and returns once it has
// ended; what the work raises is raised here again. A dialog of the look given shows how far the
// work has come and lets the user ask it to stop, through the progress the work is handed. Input
// to the window is held throughout: no second action starts while the card is busy. The dialog
// comes up only once the work takes longer than a moment, so that quick work does not flash one,
// unless the look asks for it at once.
void runSlowCardWork(QWidget *window, const WorkLook &look, const std::function<void(WorkProgress &)> &work);
