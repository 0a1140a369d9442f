#pragma once

#include <string>

namespace core {

// What a list that refuses a row says.
inline constexpr const char *rowRefusedText = "Zeile kann nicht eingefügt werden";

// The ordered rows of the track list: each a name (the card's bytes of a file's short name) with
// a check mark, and the file's long name as the system shows it. The rows live in the window's
// list control alone; this is how the rest of the program reaches them. Rows are counted from 0
// at the top; the selection is -1 for none.
class TrackList
{
public:
    virtual ~TrackList() = default;

    virtual void clear() = 0;
    // Adds a row at the bottom, not ticked. Raises a Failure when the list refuses the row.
    // The long name is the file's name as the system returns it; empty where there is none.
    virtual void append(const std::string &name, const std::string &longName) = 0;
    virtual int count() const = 0;
    virtual std::string name(int row) const = 0;
    virtual bool isChecked(int row) const = 0;
    virtual void setChecked(int row, bool checked) = 0;
    virtual int selectedRow() const = 0;
    virtual void setSelectedRow(int row) = 0;
    // Takes the row out and puts it back so that it ends up at index `to`, with its names and its
    // check mark; the rows between close up. A selected row stays selected at its new place.
    virtual void moveRow(int from, int to) = 0;
    // Takes the row out of the list; the rows below close up. A selected row taken out leaves
    // none selected.
    virtual void removeRow(int row) = 0;
};

} // namespace core
