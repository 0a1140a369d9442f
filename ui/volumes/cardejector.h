#pragma once

#include "core/failure.h"

#include <QString>

#include <functional>
#include <optional>

class WorkProgress;

// Told once how an eject has ended: with the failure, in the German text for the user, or with none.
using EjectEnded = std::function<void(const std::optional<core::Failure> &failure)>;

// Unmounts the card mounted at the root given and powers its drive off, through the desktop's
// own disk service, UDisks2 on the system bus, as file managers do: a desktop user needs no root,
// and where the system asks for more, its own password dialog asks. Waits for the service without
// holding the calling thread, whose event loop takes the answers, and tells `ended` on that
// thread: with a failure when the card stays mounted or its drive stays on. Once the user asks to
// stop through the progress, `ended` is told at once, with no failure, and the service's answers
// are waited for no longer (the service may still finish what it was asked).
void ejectCard(const QString &cardRoot, WorkProgress &progress, EjectEnded ended);
