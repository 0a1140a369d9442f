#pragma once

#include "core/failure.h"
#include "core/tracklist.h"

#include <string>
#include <vector>

// The track list held in memory, for tests of the rules that work on it. It can be told to
// refuse rows after a number of them, as a list control out of room would.
class MemoryTrackList : public core::TrackList
{
public:
    struct Row
    {
        std::string name;
        bool checked = false;
        bool operator==(const Row &) const = default;
    };

    std::vector<Row> rows;
    int selected = -1;
    int refuseAfter = -1;

    void clear() override
    {
        rows.clear();
        selected = -1;
    }
    void append(const std::string &name) override
    {
        if (refuseAfter >= 0 && count() >= refuseAfter)
            throw core::Failure(core::rowRefusedText);
        rows.push_back({name, false});
    }
    int count() const override { return static_cast<int>(rows.size()); }
    std::string name(int row) const override { return rows.at(row).name; }
    void setName(int row, const std::string &name) override { rows.at(row).name = name; }
    bool isChecked(int row) const override { return rows.at(row).checked; }
    void setChecked(int row, bool checked) override { rows.at(row).checked = checked; }
    int selectedRow() const override { return selected; }
    void setSelectedRow(int row) override { selected = row; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Row &row : rows)
            result.push_back(row.name);
        return result;
    }
};
