// The card's root folder, opened once, against what may happen at its path: the card unmounted,
// even lazily, another card mounted in its place, a link in place of its mount folder; and the
// volumes whose files are kept on the computer's own.

#include "card/fat/cardroot.h"

#include "filecontent.h"
#include "mountinplace.h"
#include "scratchfolder.h"
#include "tmpfsvolume.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

using card::CardPlace;

// $HOME for as long as it is in scope.
class HomeAt
{
public:
    explicit HomeAt(const fs::path &home)
    {
        if (const char *before = std::getenv("HOME"))
            m_before = before;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeAt() { ::setenv("HOME", m_before.c_str(), 1); }
    HomeAt(const HomeAt &) = delete;
    HomeAt &operator=(const HomeAt &) = delete;

private:
    std::string m_before;
};

TEST(CardRoot, TheCardSearchedIsFoundAgainAndNothingElseAtItsPath)
{
    TmpfsVolume searchedCard;
    ASSERT_TRUE(searchedCard.isMounted()) << searchedCard.error();
    const fs::path folder = searchedCard.path();
    const std::optional<card::VolumeId> searched = card::CardRoot(folder.string() + "/").volume();
    ASSERT_TRUE(searched.has_value());
    EXPECT_EQ(card::CardRoot(folder.string()).placeFor(searched), CardPlace::OnTheCard);
    EXPECT_EQ(card::CardRoot("/nonexistent/card/").placeFor(searched), CardPlace::CardGone);
    EXPECT_EQ(card::CardRoot(folder.string()).placeFor(std::nullopt), CardPlace::CardGone);

    searchedCard.unmount();
    // Left behind, the mount folder is on the computer's disk.
    EXPECT_EQ(card::CardRoot(folder.string() + "/").placeFor(searched), CardPlace::CardGone);
    {
        // A new tmpfs takes the device number the card's freed.
        const MountInPlace another("tmpfs", folder, "tmpfs", 0, "size=1m");
        const card::CardRoot root(folder.string() + "/");
        ASSERT_TRUE(root.isOpen());
        EXPECT_NE(root.volume(), searched);
        EXPECT_EQ(root.placeFor(searched), CardPlace::CardGone);
    }
    {
        const LinkInPlace link(folder, "/");
        const card::CardRoot root(folder.string() + "/");
        EXPECT_FALSE(root.isOpen());
        EXPECT_EQ(root.placeFor(searched), CardPlace::CardGone);
    }
}

// What is written through the open folder goes onto the card, wherever its path leads meanwhile.
TEST(CardRoot, ACardUnmountedLazilyIsTakenAwayAndStillTakesWhatIsWrittenThroughIt)
{
    TmpfsVolume card;
    ASSERT_TRUE(card.isMounted()) << card.error();
    const card::CardRoot root(card.path().string() + "/");
    EXPECT_TRUE(root.isStillMounted());
    const int keptOpen = ::open(card.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(keptOpen, 0);

    card.unmount();
    EXPECT_FALSE(root.isStillMounted());
    {
        const LinkInPlace link(card.path(), "/");
        card::FileDescriptor song = root.openIn("LIED.MP3", O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_TRUE(song.isOpen());
        ASSERT_EQ(::write(song.get(), "x", 1), 1);
        EXPECT_FALSE(root.renameWithoutReplacing("LIED.MP3", "LIED2.MP3"));
        EXPECT_FALSE(fs::exists("/LIED.MP3"));
        EXPECT_FALSE(fs::exists("/LIED2.MP3"));
    }
    EXPECT_TRUE(fs::is_empty(card.path()));
    // The card itself holds the song.
    struct stat onCard = {};
    EXPECT_EQ(::fstatat(keptOpen, "LIED2.MP3", &onCard, 0), 0);
    ::close(keptOpen);
}

// A volume mounted where cards are may keep its files on the computer's own: it is no card.
TEST(CardRoot, AVolumeWhoseFilesAreKeptOnTheComputersOwnIsNoCard)
{
    const ScratchFolder mounts;
    TmpfsVolume home(mounts.path(), "4m");
    ASSERT_TRUE(home.isMounted()) << home.error();
    TmpfsVolume elsewhere(mounts.path(), "4m");
    ASSERT_TRUE(elsewhere.isMounted()) << elsewhere.error();
    const HomeAt homeAt(home.path());
    const auto overlayOn = [&](const fs::path &volume, const std::string &name) {
        for (const char *part : {"lower", "upper", "work"})
            fs::create_directories(volume / name / part);
        fs::create_directories(mounts.path() / name);
        return std::make_unique<MountInPlace>("overlay", mounts.path() / name, "overlay", 0,
                                              "lowerdir=" + (volume / name / "lower").string()
                                                  + ",upperdir=" + (volume / name / "upper").string()
                                                  + ",workdir=" + (volume / name / "work").string());
    };
    fs::create_directories(home.path() / "Musik");
    fs::create_directories(mounts.path() / "bound");

    const auto overlayOnHome = overlayOn(home.path(), "overlay on home");
    const auto overlayElsewhere = overlayOn(elsewhere.path(), "overlay elsewhere");
    const MountInPlace bound(home.path() / "Musik", mounts.path() / "bound", nullptr, MS_BIND);
    const struct
    {
        fs::path folder;
        CardPlace expected;
    } cases[] = {
        {home.path(), CardPlace::ComputersOwnVolume},
        {mounts.path() / "bound", CardPlace::ComputersOwnVolume},
        {mounts.path() / "overlay on home", CardPlace::ComputersOwnVolume},
        {"/", CardPlace::ComputersOwnVolume},
        {mounts.path() / "overlay elsewhere", CardPlace::OnTheCard},
        {elsewhere.path(), CardPlace::OnTheCard},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const card::CardRoot root(c.folder.string() + "/");
        ASSERT_TRUE(root.isOpen());
        EXPECT_EQ(root.placeFor(root.volume()), c.expected);
    }
}

} // namespace
