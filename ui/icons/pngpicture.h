#pragma once

#include <QPixmap>

class QString;

// The PNG file's picture, or none where it cannot be read. Read as PNG without asking every image
// plugin first whether it knows the file better, as Qt does for a file of unknown kind: that
// loads all the plugins (the SVG one with all of Qt SVG), which costs more at start than
// decoding the picture.
QPixmap pngPicture(const QString &file);
