#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

// A row's long name cut to the width where it says the least: songs of one album or series share
// the start of their names ("Kleines Lied Nummer 1.mp3", "Kleines Lied Nummer 2.mp3"), and a name
// cut at its end shows only what they share. So the words the name shares with the rows around it
// are left out first, behind an ellipsis; what is still too long is cut at its end, which is most
// often the ".mp3" that every row shares, so that the words which tell the song apart stay. A name
// that fits stays whole.
QString distinctlyElided(const QString &name, const QStringList &neighbours, const QFontMetrics &metrics, int width);
