/*
 * Shows a modal information box and returns once the user has closed it.
 */
#include "informationbox.h"

#include "applicationtitle.h"

#include <QMessageBox>

void showInformationBox(QWidget *owner, const QString &name, const QString &text)
{
    QMessageBox box(QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok, owner);
    box.setObjectName(name);
    box.exec();
}
