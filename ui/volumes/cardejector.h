#pragma once

#include <QString>

class WorkProgress;

// Unmounts the card mounted at the root given and powers its drive off, through the desktop's
// own disk service, UDisks2 on the system bus, as file managers do: a desktop user needs no root,
// and where the system asks for more, its own password dialog asks. Waits for the service on the
// calling thread; returns false, without waiting for its answer any longer, once the user asks it
// to stop through the progress (the service may still finish what it was asked). Raises a failure
// with the German text for the user when the card stays mounted or its drive stays on.
bool ejectCard(const QString &cardRoot, const WorkProgress &progress);
