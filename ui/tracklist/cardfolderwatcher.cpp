/*
 * Waits on a detached thread for names removed from a folder, checks each against the folder and
 * emits those that are gone. Watcher and thread meet only in Shared, under its guard. The watcher
 * clears owner and wakes the thread to end it; the thread lends its watch there for waking and
 * takes it back before it leaves.
 */
#include "cardfolderwatcher.h"

#include "card/fat/cardroot.h"
#include "card/fat/folderwatch.h"

CardFolderWatcher::CardFolderWatcher(const std::string &cardRoot, std::optional<card::VolumeId> cardVolume)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    // The thread gets its own reference to Shared and copies of the arguments, not the watcher
    // itself, which may be destroyed first.
    std::thread([shared = m_shared, cardRoot, cardVolume] { follow(shared, cardRoot, cardVolume); }).detach();
}

CardFolderWatcher::~CardFolderWatcher()
{
    const std::lock_guard lock(m_shared->guard);
    m_shared->owner = nullptr;
    if (m_shared->watch)
        m_shared->watch->wake();
}

void CardFolderWatcher::recheck(const std::vector<std::string> &names)
{
    const std::lock_guard lock(m_shared->guard);
    // Names that come before the thread has lent its watch stay here until a wait returns.
    m_shared->recheck.insert(m_shared->recheck.end(), names.begin(), names.end());
    if (m_shared->watch)
        m_shared->watch->wake();
}

void CardFolderWatcher::follow(const std::shared_ptr<Shared> &shared, const std::string &cardRoot,
                               std::optional<card::VolumeId> cardVolume)
{
    const card::CardRoot folder(cardRoot);
    if (!folder.isOpen() || folder.placeFor(cardVolume) != card::CardPlace::OnTheCard)
        return;
    card::FolderWatch watch(folder.get());
    {
        const std::lock_guard lock(shared->guard);
        // The watcher may have gone while the folder was being opened, when there was no watch to
        // wake.
        if (!shared->owner)
            return;
        shared->watch = &watch;
    }
    while (const std::optional<std::vector<std::string>> removed = watch.waitForRemovals()) {
        std::vector<std::string> names = *removed;
        {
            const std::lock_guard lock(shared->guard);
            if (!shared->owner)
                break;
            names.insert(names.end(), shared->recheck.begin(), shared->recheck.end());
            shared->recheck.clear();
        }
        tellGone(*shared, watch, names);
    }
    // The watch lives on this stack, so its pointer is withdrawn under the guard before it is
    // destroyed.
    const std::lock_guard lock(shared->guard);
    shared->watch = nullptr;
}

void CardFolderWatcher::tellGone(Shared &shared, const card::FolderWatch &watch, const std::vector<std::string> &names)
{
    // A name removed and made again (a program that saves by replacing) is no file gone.
    QByteArrayList gone;
    for (const std::string &name : names) {
        if (watch.isGone(name))
            gone << QByteArray::fromStdString(name);
    }
    // Told under the guard, so that the watcher cannot go while it is told.
    const std::lock_guard lock(shared.guard);
    // A slot run directly from here must not call recheck(): it would lock the same guard again.
    if (!gone.isEmpty() && shared.owner)
        emit shared.owner->filesGone(gone);
}
