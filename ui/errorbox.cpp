/*
 * Shows a failure in a modal critical box that blocks until it is closed, after errorBoxText() has
 * completed the sentence.
 */
#include "errorbox.h"

#include "applicationtitle.h"

#include <QMessageBox>

QString errorBoxText(const QString &failure)
{
    if (failure.isEmpty() || failure.back() <= u'.')
        return failure;
    return failure + u'.';
}

void showErrorBox(QWidget *owner, const QString &failure)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), errorBoxText(failure), QMessageBox::Ok, owner);
    box.exec();
}
