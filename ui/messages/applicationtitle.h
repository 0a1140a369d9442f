#pragma once

#include <QString>

// The program's title, made from the name it was started under: the file name without its folder
// and without everything from its first dot on, its first character as it is, the rest in lower case.
QString applicationTitle(const QString &startedAs);

// The title of the running program.
QString applicationTitle();
