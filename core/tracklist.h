#pragma once

#include <string>

namespace core {

// What a list that refuses a row says.
inline constexpr const char *rowRefusedText = "Zeile kann nicht eingefügt werden";

// The ordered rows of the track list: each a name (the card's bytes of a file's short name)
// with a check mark. The rows live in the window's list control alone; this is how the rest of
// the program reaches them. Rows are counted from 0 at the top; the selection is -1 for none.
class TrackList
{
public:
    virtual ~TrackList() = default;

    virtual void clear() = 0;
    // Adds a row at the bottom, not ticked. Raises a Failure when the list refuses the row.
    virtual void append(const std::string &name) = 0;
    virtual int count() const = 0;
    virtual std::string name(int row) const = 0;
    virtual void setName(int row, const std::string &name) = 0;
    virtual bool isChecked(int row) const = 0;
    virtual void setChecked(int row, bool checked) = 0;
    virtual int selectedRow() const = 0;
    virtual void setSelectedRow(int row) = 0;
};

} // namespace core
