/*
 * Derives the program's title from the path it was started under.
 */
#include "applicationtitle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

QString applicationTitle(const QString &startedAs)
{
    const QString fileName = QFileInfo(startedAs).fileName();
    // Without a dot indexOf() gives -1, and left(-1) keeps the whole name.
    const QString name = fileName.left(fileName.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    const QStringList arguments = QCoreApplication::arguments();
    return applicationTitle(arguments.isEmpty() ? QString() : arguments.constFirst());
}
