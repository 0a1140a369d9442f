#pragma once

#include <QString>

#include <exception>

class QWidget;

// The text the user is told of what a handler raised: a failure's own text; for what the program
// did not foresee, one of its own, never the library's words in English.
QString failureText(const std::exception_ptr &raised);

// The text the error box shows for a failure: a full stop is added unless the text is empty or
// already ends in "." or in a character that sorts before it (a space, a closing bracket).
QString errorBoxText(const QString &failure);

// Shows a failure to the user: a critical message with a single OK button, captioned with the
// program's title.
void showErrorBox(QWidget *owner, const QString &failure);
