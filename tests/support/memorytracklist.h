/*
 * Keeps track list rows in a vector, with the selection as a row index beside them. Appending adds
 * unchecked rows at the end, while moving and removing rows shift the index so that it stays on
 * the same row. Tests may set and read the fields directly, past the interface's methods.
 */
#pragma once

#include "core/failure.h"
#include "core/tracklist.h"

#include <string>
#include <utility>
#include <vector>

// The track list held in memory, for tests of the rules that work on it. It can be told to
// refuse rows after a number of them, as a list control out of room would.
class MemoryTrackList : public core::TrackList
{
public:
    struct Row
    {
        Row(std::string name, bool checked, std::string longName = {})
            : name(std::move(name))
            , checked(checked)
            , longName(std::move(longName))
        {
        }

        std::string name;
        bool checked;
        std::string longName;
        // Compares all three fields, so a test can check whole lists at once.
        bool operator==(const Row &) const = default;
    };

    std::vector<Row> rows;
    // -1 when no row is selected.
    int selected = -1;
    // Negative for no limit; clear() leaves it as it is.
    int refuseAfter = -1;

    void clear() override
    {
        rows.clear();
        selected = -1;
    }
    void append(const std::string &name, const std::string &longName) override
    {
        // With 2, the third append throws and the two rows stay.
        if (refuseAfter >= 0 && count() >= refuseAfter)
            throw core::Failure(core::rowRefusedText);
        rows.push_back({name, false, longName});
    }
    int count() const override { return static_cast<int>(rows.size()); }
    std::string name(int row) const override { return rows.at(row).name; }
    bool isChecked(int row) const override { return rows.at(row).checked; }
    void setChecked(int row, bool checked) override { rows.at(row).checked = checked; }
    int selectedRow() const override { return selected; }
    void setSelectedRow(int row) override { selected = row; }
    // `to` is the row's index once it has been taken out. Moving 0 to 3 with row 2 selected leaves
    // the selection at 1, on the same row.
    void moveRow(int from, int to) override
    {
        const Row moved = rows.at(from);
        rows.erase(rows.begin() + from);
        rows.insert(rows.begin() + to, moved);
        if (selected == from)
            selected = to;
        else if (from < selected && selected <= to)
            --selected;
        else if (to <= selected && selected < from)
            ++selected;
    }

    void removeRow(int row) override
    {
        rows.erase(rows.begin() + row);
        if (selected == row)
            selected = -1;
        else if (row < selected)
            --selected;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Row &row : rows)
            result.push_back(row.name);
        return result;
    }
};
