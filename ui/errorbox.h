#pragma once

#include <QString>

class QWidget;

// The text the error box shows for a failure: a full stop is added unless the text is empty or
// already ends in "." or in a character that sorts before it (a space, a closing bracket).
QString errorBoxText(const QString &failure);

// Shows a failure to the user: a critical message with a single OK button, captioned with the
// program's title.
void showErrorBox(QWidget *owner, const QString &failure);
