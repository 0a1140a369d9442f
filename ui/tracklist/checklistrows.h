#pragma once

#include "card/fat/codepage.h"
#include "core/tracklist.h"

#include <QString>

class TrackListWidget;

// The track list as it lives in the window's list: every row keeps the card's bytes of its name
// and shows them decoded from the card's code page; it keeps the file's long name too, which
// screen readers get as the row's description. This is the one place where the card's bytes and
// the screen's text meet.
class CheckListRows final : public core::TrackList
{
public:
    explicit CheckListRows(TrackListWidget *list);

    // The code page that the names of the rows appended from now on are stored in.
    void setCodePage(const card::CodePage &codePage) { m_codePage = codePage; }

    void clear() override;
    void append(const std::string &name, const std::string &longName) override;
    int count() const override;
    std::string name(int row) const override;
    bool isChecked(int row) const override;
    void setChecked(int row, bool checked) override;
    int selectedRow() const override;
    void setSelectedRow(int row) override;
    void moveRow(int from, int to) override;
    void removeRow(int row) override;

    // The file's name as the system gives it, in its bytes: its long name, or its short name where
    // it has none.
    std::string systemName(int row) const;
    // The same name as text for the screen.
    QString systemNameText(int row) const;

private:
    TrackListWidget *m_list;
    card::CodePage m_codePage;
};
