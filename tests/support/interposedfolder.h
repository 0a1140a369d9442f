#pragma once

#include "card/cardfolder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The card's real folder with a test between it and the code that reads it: the test sees, and
// may change, every reading of the entries.
class InterposedFolder : public card::CardFolder
{
public:
    explicit InterposedFolder(const std::string &cardRoot) : m_folder(card::openCardFolder(cardRoot)) {}

    std::optional<std::vector<card::FolderEntry>> entries() override { return passed(m_folder->entries()); }
    std::optional<std::vector<card::FolderEntry>> entriesAtEnd() override { return passed(m_folder->entriesAtEnd()); }
    const std::string &root() const override { return m_folder->root(); }
    bool isPlainFile(const card::FolderEntry &entry) override { return m_folder->isPlainFile(entry); }
    card::CodePage codePage() const override { return m_folder->codePage(); }

protected:
    // What the code gets of a reading of the real folder.
    virtual std::optional<std::vector<card::FolderEntry>>
    passed(std::optional<std::vector<card::FolderEntry>> entries) = 0;

private:
    std::unique_ptr<card::CardFolder> m_folder;
};
