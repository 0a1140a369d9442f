/*
 * Runs the scan of a card's root folder against made-up directory entries and checks the rows that
 * come out. A test fills a FakeFolder, passes it through cardTracks to listTracks, and compares
 * the rows left in a MemoryTrackList. The fake also notes which attributes were asked for and can
 * report a failed listing, so the tests see the cost of a scan and its failures as well as its
 * result. The last test opens real paths through CardRoot instead.
 */
#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/playerplaylist/cardscan.h"
#include "memorytracklist.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A root folder given as its directory entries; the names in `notPlain` are folders or hidden or
// system files.
class FakeFolder : public card::CardFolder
{
public:
    // Each entry gives the long name first, then the short one; a row holds them the other way
    // round, with the check mark between them.
    std::vector<card::FolderEntry> list;
    std::set<std::string> notPlain;
    // The long names isPlainFile was asked about, in the order of asking.
    std::vector<std::string> attributeQueries;
    // The system reports a failure while the folder is listed.
    bool fails = false;
    std::string cardRoot = "/media/anna/CARD/";

    std::optional<std::vector<card::FolderEntry>> entries() override
    {
        // No value means the listing failed; an empty folder gives a value that holds no entries.
        if (fails)
            return std::nullopt;
        return list;
    }
    // Stopping early because `take` answers false is no failure: the result depends on `fails`
    // alone. With `fails` set, the entries are still handed out before false is returned, whereas
    // entries() then gives none.
    bool readAround(const std::function<bool(const card::FolderEntry &)> &take) override
    {
        for (const card::FolderEntry &entry : list) {
            if (!take(entry))
                break;
        }
        return !fails;
    }
    const std::string &root() const override { return cardRoot; }
    bool isPlainFile(const card::FolderEntry &entry) override
    {
        attributeQueries.push_back(entry.name);
        return !notPlain.contains(entry.name);
    }
    card::CodePage codePage() const override { return {}; }
};

using Names = std::vector<std::string>;

// PLAY.BAT stands second in the folder but last in the rows, and B.MP3 stays before A.MP3: the two
// kinds are grouped, not sorted by name. The old row and the selection on it must both go.
TEST(CardScan, ListsMp3ThenBatInFolderOrderAllTicked)
{
    FakeFolder folder;
    folder.list = {{"B.MP3", "B.MP3"}, {"PLAY.BAT", "PLAY.BAT"}, {"A.MP3", "A.MP3"}, {"$SYS.BAT", "$SYS.BAT"}};
    MemoryTrackList rows;
    rows.rows = {{"OLD.MP3", false}};
    rows.selected = 0;

    card::listTracks(card::cardTracks(folder), rows);

    EXPECT_EQ(rows.rows,
              (std::vector<MemoryTrackList::Row>{
                  {"B.MP3", true, "B.MP3"}, {"A.MP3", true, "A.MP3"}, {"PLAY.BAT", true, "PLAY.BAT"}}));
    EXPECT_EQ(rows.selected, -1);
}

TEST(CardScan, EachRowCarriesTheLongNameBesideTheShortOne)
{
    FakeFolder folder;
    // The escape \x8e ends at the R, which is no hex digit, so the short name starts with that
    // single byte. The last entry has no short name, yet keeps its row and its place among the MP3
    // songs.
    folder.list = {{"My favourite song.mp3", "MYFAVO~1.MP3"}, {"Ärger.bat", "\x8eRGER.BAT"}, {"Ǆ.mp3", ""}};
    MemoryTrackList rows;
    card::listTracks(card::cardTracks(folder), rows);
    EXPECT_EQ(rows.rows,
              (std::vector<MemoryTrackList::Row>{{"MYFAVO~1.MP3", true, "My favourite song.mp3"},
                                                 {"", true, "Ǆ.mp3"},
                                                 {"\x8eRGER.BAT", true, "Ärger.bat"}}));
}

TEST(CardScan, WhichEntriesBecomeRows)
{
    const struct
    {
        const char *what;
        std::vector<card::FolderEntry> entries;
        std::set<std::string> notPlain;
        Names expected;
    } cases[] = {
        {"a long name is listed under its alias", {{"My favourite song.mp3", "MYFAVO~1.MP3"}}, {}, {"MYFAVO~1.MP3"}},
        {"letters match regardless of case", {{"a.Mp3", "a.Mp3"}, {"run.BaT", "run.BaT"}}, {}, {"a.Mp3", "run.BaT"}},
        {"the alias alone may match", {{"song.mp3x", "SONG~1.MP3"}}, {}, {"SONG~1.MP3"}},
        {"folders, hidden and system files are left out",
         {{"X.MP3", "X.MP3"}, {"H.MP3", "H.MP3"}, {"OK.MP3", "OK.MP3"}},
         {"X.MP3", "H.MP3"},
         {"OK.MP3"}},
        {"the $ rule is for batch files alone", {{"$A.MP3", "$A.MP3"}, {"$B.BAT", "$B.BAT"}}, {}, {"$A.MP3"}},
        {"the $ rule looks at the long name",
         {{"$long batch.bat", "LONGBA~1.BAT"}, {"x$.bat", "$X~1.BAT"}},
         {},
         {"$X~1.BAT"}},
        {"other files are left out", {{"A.MP4", "A.MP4"}, {"B.MP3.TXT", "B~1.TXT"}, {"MP3", "MP3"}}, {}, {}},
        {"a short form that cannot be had gives an empty row", {{"Ǆ.mp3", ""}}, {}, {""}},
        {"an empty folder gives an empty list", {}, {}, {}},
    };
    for (const auto &scan : cases) {
        SCOPED_TRACE(scan.what);
        FakeFolder folder;
        folder.list = scan.entries;
        folder.notPlain = scan.notPlain;
        MemoryTrackList rows;
        card::listTracks(card::cardTracks(folder), rows);
        EXPECT_EQ(rows.names(), scan.expected);
    }
}

// README.TXT and DIR fail on their names and $X.BAT on the $ rule, so the names must be judged
// before any attribute is asked for; only A.MP3 is left to ask about.
TEST(CardScan, AsksForAttributesOfMatchingNamesAlone)
{
    FakeFolder folder;
    folder.list = {{"README.TXT", "README.TXT"}, {"A.MP3", "A.MP3"}, {"DIR", "DIR"}, {"$X.BAT", "$X.BAT"}};
    MemoryTrackList rows;
    card::listTracks(card::cardTracks(folder), rows);
    EXPECT_EQ(folder.attributeQueries, Names{"A.MP3"});
}

TEST(CardScan, TwoScansGiveTheSameList)
{
    FakeFolder folder;
    folder.list = {{"A.MP3", "A.MP3"}, {"B.BAT", "B.BAT"}};
    MemoryTrackList rows;
    card::listTracks(card::cardTracks(folder), rows);
    // Unticked here so that the second scan has to build the rows anew; a scan that kept old check
    // marks would leave A.MP3 unticked.
    rows.rows[0].checked = false;
    card::listTracks(card::cardTracks(folder), rows);
    EXPECT_EQ(rows.rows, (std::vector<MemoryTrackList::Row>{{"A.MP3", true, "A.MP3"}, {"B.BAT", true, "B.BAT"}}));
}

TEST(CardScan, ARefusedRowEndsTheScanWithTheEarlierRowsUnticked)
{
    FakeFolder folder;
    folder.list = {{"A.MP3", "A.MP3"}, {"B.MP3", "B.MP3"}, {"C.BAT", "C.BAT"}};
    MemoryTrackList rows;
    // Two rows go in and the third, C.BAT, is refused. A.MP3 and B.MP3 are still unticked then, so
    // ticking must wait until the rows are in.
    rows.refuseAfter = 2;

    try {
        card::listTracks(card::cardTracks(folder), rows);
        FAIL() << "the scan went on past a refused row";
    } catch (const core::Failure &failure) {
        EXPECT_STREQ(failure.what(), "Zeile kann nicht eingefügt werden");
    }
    EXPECT_EQ(rows.rows, (std::vector<MemoryTrackList::Row>{{"A.MP3", false, "A.MP3"}, {"B.MP3", false, "B.MP3"}}));
}

TEST(CardScan, AFolderThatFailsWhileListedIsAFailureAndTheRowsStay)
{
    FakeFolder folder;
    folder.list = {{"A.MP3", "A.MP3"}};
    folder.fails = true;
    MemoryTrackList rows;
    // One row ticked and one not, so a change to either mark would show. The old rows may be
    // cleared only once the folder has been read without failure.
    rows.rows = {{"OLD.MP3", false, "old.mp3"}, {"KEEP.MP3", true, "keep.mp3"}};
    const std::vector<MemoryTrackList::Row> before = rows.rows;

    try {
        card::listTracks(card::cardTracks(folder), rows);
        FAIL() << "a failing card gave a list";
    } catch (const core::Failure &failure) {
        EXPECT_STREQ(failure.what(), "Die Karte /media/anna/CARD/ kann nicht gelesen werden");
    }
    EXPECT_EQ(rows.rows, before);
}

// A root that cannot be opened counts as an empty folder, not as a failed listing: nothing is
// thrown and the old row is cleared, unlike in the test above.
TEST(CardScan, AMissingRootGivesAnEmptyList)
{
    for (const char *root : {"/nonexistent/card/", ""}) {
        SCOPED_TRACE(root);
        MemoryTrackList rows;
        rows.rows = {{"OLD.MP3", true}};
        const card::CardRoot cardRoot(root);
        card::listTracks(card::cardTracks(*card::openCardFolder(cardRoot)), rows);
        EXPECT_TRUE(rows.rows.empty());
    }
}

} // namespace
