#pragma once

#include <QByteArrayList>

#include <string>

class CheckListRows;
class QWidget;

// Copies the songs among the dropped files and folders into the card's root folder and puts them
// into the list at the gap they were dropped into, ticked, in album order, each under the short name
// the card gave it. A dialog over the window shows how far the copy is and lets the user cancel it;
// the songs completed stay and are listed. Files that are no songs, and songs and folders that
// cannot be read, are named in one message afterwards. The paths are the system's bytes.
// Raises a Failure, before anything is copied, when the card has no room for the songs, and after
// listing the songs completed when the copy ended early.
void dropSongs(CheckListRows &rows, const std::string &cardRoot, const QByteArrayList &paths, int gap, QWidget *window);
