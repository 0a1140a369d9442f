#pragma once

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The card's real folder with a test between it and the code that reads it: the test sees, and
// may change, every entry the code is given, and may make every reading fail.
class InterposedFolder : public card::CardFolder
{
public:
    explicit InterposedFolder(const card::CardRoot &cardRoot) : m_folder(card::openCardFolder(cardRoot)) {}

    std::optional<std::vector<card::FolderEntry>> entries() override
    {
        std::optional<std::vector<card::FolderEntry>> entries = m_folder->entries();
        if (!reads())
            return std::nullopt;
        if (entries) {
            for (card::FolderEntry &entry : *entries)
                pass(entry);
        }
        return entries;
    }
    bool readAround(const std::function<bool(const card::FolderEntry &)> &take) override
    {
        const bool read = m_folder->readAround([&](card::FolderEntry entry) {
            pass(entry);
            return take(entry);
        });
        return read && reads();
    }
    const std::string &root() const override { return m_folder->root(); }
    bool isPlainFile(const card::FolderEntry &entry) override { return m_folder->isPlainFile(entry); }
    card::CodePage codePage() const override { return m_folder->codePage(); }

protected:
    // Sees, and may change, an entry before the code gets it.
    virtual void pass(card::FolderEntry &entry) = 0;
    // False where every reading is to fail, as on a card that fails.
    virtual bool reads() const { return true; }

private:
    std::unique_ptr<card::CardFolder> m_folder;
};
