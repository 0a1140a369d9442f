// The program's entry, main(). The window it shows is TMainForm, in main.h and main.cpp.

#include "application.h"
#include "main.h"

#include "card/files/openfilelimit.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // A drop of many songs writes them in groups that hold each open twice.
    card::raiseOpenFileLimit();
    choosePlatform();
    QApplication application(argc, argv);
    prepareApplication(application);

    TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
