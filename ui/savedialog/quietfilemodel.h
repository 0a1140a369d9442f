#pragma once

class QFileDialog;

// Keeps the file model of the kept save dialog from waiting on a slow card on the window's thread:
// it names a file's type and picks its icon from the file's name alone, never opening the file to
// guess its type from its bytes, and it watches the folders it shows only while the dialog is up,
// so that a later save's temporary file, appearing in a hidden dialog's folder, is never looked at.
void keepFileModelQuiet(QFileDialog &dialog);
