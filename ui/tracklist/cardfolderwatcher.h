#pragma once

#include "card/fat/volume.h"

#include <QByteArrayList>
#include <QObject>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace card {
class FolderWatch;
}

// Follows the card's root folder while the list shows the card, on a thread of its own, since a
// slow card may keep even the opening of its folder waiting: it tells the window the names of the
// files that another program removed from the card, each checked to be gone from the folder, so
// that their rows can leave. Files that come are not its business: rows enter by a scan or a drop.
class CardFolderWatcher final : public QObject
{
    Q_OBJECT

public:
    // The folder at cardRoot, while it is on the card given; nothing is followed otherwise.
    CardFolderWatcher(const std::string &cardRoot, std::optional<card::VolumeId> cardVolume);
    // Lets the thread go without waiting for it: it may be waiting on a slow card, and it tells
    // nothing once the watcher is gone.
    ~CardFolderWatcher() override;
    CardFolderWatcher(const CardFolderWatcher &) = delete;
    CardFolderWatcher &operator=(const CardFolderWatcher &) = delete;

    // Asks again whether the files are gone, as the card stands now: for names reported while the
    // window could not take them, which a drop since may have brought back.
    void recheck(const std::vector<std::string> &names);

signals:
    // From the watcher's thread; the window takes it on its own.
    void filesGone(const QByteArrayList &names);

private:
    // What the watcher and its thread share, which outlives whichever of them ends first.
    struct Shared
    {
        std::mutex guard;
        CardFolderWatcher *owner = nullptr; // none once the watcher is gone
        card::FolderWatch *watch = nullptr; // while the thread follows the folder
        std::vector<std::string> recheck;
    };

    static void follow(const std::shared_ptr<Shared> &shared, const std::string &cardRoot,
                       std::optional<card::VolumeId> cardVolume);
    static void tellGone(Shared &shared, const card::FolderWatch &watch, const std::vector<std::string> &names);

    std::shared_ptr<Shared> m_shared;
};
