#include "application.h"
#include "main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);

    TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
