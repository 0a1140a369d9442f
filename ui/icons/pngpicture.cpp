/*
 * Loads a PNG file; a failed read gives a null pixmap.
 */
#include "pngpicture.h"

#include <QImageReader>

QPixmap pngPicture(const QString &file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
