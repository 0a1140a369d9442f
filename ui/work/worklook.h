#pragma once

#include <QString>

// How a piece of slow card work shows itself while it runs.
struct WorkLook
{
    QString objectName;
    QString title;
    // What the dialog says until the work first reports.
    QString firstText;
    // The progress bar's name, for screen readers.
    QString barName;
    // What the dialog says once the user has asked the work to stop; none for work that cannot
    // stop partway, whose dialog offers no "Abbrechen".
    QString stoppingText = {};
    // Up at once, rather than only once the work takes longer than a moment.
    bool showsAtOnce = false;
};
