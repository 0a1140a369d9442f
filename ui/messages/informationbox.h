#pragma once

#include <QString>

class QWidget;

// Tells the user what is no failure: an information message, without the error box's stop icon,
// with a single OK button, captioned with the program's title. `name` is the box's object name.
void showInformationBox(QWidget *owner, const QString &name, const QString &text);
