#pragma once

#include <QString>

// Unmounts the card mounted at the root given and powers its drive off, through the desktop's
// own disk service, UDisks2 on the system bus, as file managers do: a desktop user needs no root,
// and where the system asks for more, its own password dialog asks. Raises a failure with the
// German text for the user when the card stays mounted or its drive stays on.
void ejectCard(const QString &cardRoot);
