#pragma once

class QApplication;

// What the program sets up before its window appears: its icon, and Qt's own translations so
// that the system's dialogs speak the desktop's language.
void prepareApplication(QApplication &application);
