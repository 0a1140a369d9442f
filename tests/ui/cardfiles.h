#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTest>

// The player's file for the names, built here from its layout rather than by the program.
inline QByteArray playlistOf(const QStringList &names)
{
    QByteArray file("MP3LIST V1.0 \r\n\x1a", 16);
    file.append(112, '\0');
    for (const QString &name : names) {
        QByteArray record = name.toLatin1().left(16);
        record.append(16 - record.size(), '\0');
        file.append(record);
    }
    return file;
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
