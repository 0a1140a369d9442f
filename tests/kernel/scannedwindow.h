#pragma once

#include "mainformdriver.h"
#include "modaldialogs.h"

#include "ui/window/main.h"

#include <QString>
#include <QTest>

#include <cstdio>

// The real window, shown and driven as a user would, for the programs that drive it on a card
// inside the machine; made once the application is.
struct ScannedWindow
{
    // Picks the card at the path given and scans it. False, with the reason on stderr, when the
    // selector does not offer the card or the scan lists nothing.
    bool scan(const char *cardRoot)
    {
        form.show();
        if (!driver.scanVolume(QString::fromLocal8Bit(cardRoot))) {
            std::fprintf(stderr, "the card %s is not offered by the selector\n", cardRoot);
            return false;
        }
        // The scan runs beside the window; its rows come when it is done.
        if (!QTest::qWaitFor([this] { return driver.list()->count() > 0; })) {
            std::fprintf(stderr, "the scan found no rows on %s\n", cardRoot);
            return false;
        }
        return true;
    }

    TMainForm form;
    DialogAnswers answers;
    MainFormDriver driver{form, answers};
};
