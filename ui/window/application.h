#pragma once

class QApplication;

// Picks the window system before the application object is made: see application.cpp.
void choosePlatform();

// What the program sets up before its window appears: its icon, its name for the desktop, and
// Qt's own texts in German like the program's.
void prepareApplication(QApplication &application);
