#include "cardfolderwatcher.h"

#include "card/fat/cardroot.h"
#include "card/fat/folderwatch.h"

CardFolderWatcher::CardFolderWatcher(const std::string &cardRoot, std::optional<card::VolumeId> cardVolume)
    : m_thread([this, cardRoot, cardVolume] { follow(cardRoot, cardVolume); })
{
}

CardFolderWatcher::~CardFolderWatcher()
{
    {
        const std::lock_guard lock(m_guard);
        m_stopping = true;
        if (m_watch)
            m_watch->wake();
    }
    m_thread.join();
}

void CardFolderWatcher::recheck(const std::vector<std::string> &names)
{
    const std::lock_guard lock(m_guard);
    m_recheck.insert(m_recheck.end(), names.begin(), names.end());
    if (m_watch)
        m_watch->wake();
}

void CardFolderWatcher::follow(const std::string &cardRoot, std::optional<card::VolumeId> cardVolume)
{
    const card::CardRoot folder(cardRoot);
    if (!folder.isOpen() || folder.placeFor(cardVolume) != card::CardPlace::OnTheCard)
        return;
    card::FolderWatch watch(folder.get());
    {
        const std::lock_guard lock(m_guard);
        if (m_stopping)
            return;
        m_watch = &watch;
    }
    while (const std::optional<std::vector<std::string>> removed = watch.waitForRemovals()) {
        std::vector<std::string> names = *removed;
        {
            const std::lock_guard lock(m_guard);
            if (m_stopping)
                break;
            names.insert(names.end(), m_recheck.begin(), m_recheck.end());
            m_recheck.clear();
        }
        tellGone(watch, names);
    }
    const std::lock_guard lock(m_guard);
    m_watch = nullptr;
}

void CardFolderWatcher::tellGone(const card::FolderWatch &watch, const std::vector<std::string> &names)
{
    // A name removed and made again (a program that saves by replacing) is no file gone.
    QByteArrayList gone;
    for (const std::string &name : names) {
        if (watch.isGone(name))
            gone << QByteArray::fromStdString(name);
    }
    if (!gone.isEmpty())
        emit filesGone(gone);
}
