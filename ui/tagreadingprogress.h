#pragma once

#include <cstddef>

class QProgressDialog;
class QWidget;

// Shows how far the reading of the songs' tags has come, once it takes longer than about half a
// second, and lets the user cancel it. The window stays painted while the tags are read.
class TagReadingProgress
{
public:
    TagReadingProgress(QWidget *window, std::size_t songs);
    ~TagReadingProgress();
    TagReadingProgress(const TagReadingProgress &) = delete;
    TagReadingProgress &operator=(const TagReadingProgress &) = delete;

    // Told after each song; answers false once the user has cancelled.
    bool advance(std::size_t songsRead);

private:
    QProgressDialog *m_dialog;
};
