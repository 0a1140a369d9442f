#pragma once

#include "playlistbytes.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTest>

// The player's file for the names, built from its layout rather than by the program; the names
// are Latin-1, as the card's code page holds them.
inline QByteArray playlistOf(const QStringList &names)
{
    std::vector<std::string> records;
    for (const QString &name : names)
        records.push_back(name.toLatin1().toStdString());
    return QByteArray::fromStdString(playlistBytes(records));
}

inline void createFile(const QString &path, const QByteArray &content = "mp3")
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
