#pragma once

#include "rootdirectory.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The cards the next save or copy starts from, each once: two states that agree on the boot
// sector, the FATs and the root folder differ only in what their files hold, which neither reads
// but to compare a song with one dropped again.
class NextSaveStarts
{
public:
    explicit NextSaveStarts(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::filesystem::create_directory(m_folder);
    }

    void add(const std::filesystem::path &card, const std::string &where)
    {
        if (!m_seen.insert(std::hash<std::string>{}(volumeMetadata(card))).second)
            return;
        const std::filesystem::path copy = m_folder / (std::to_string(m_where.size()) + ".img");
        std::filesystem::copy_file(card, copy);
        m_where.push_back(where);
    }

    const std::filesystem::path &folder() const { return m_folder; }
    std::size_t size() const { return m_where.size(); }
    std::filesystem::path card(std::size_t i) const { return m_folder / (std::to_string(i) + ".img"); }
    std::filesystem::path answer(std::size_t i) const { return m_folder / (std::to_string(i) + ".answer"); }
    const std::string &where(std::size_t i) const { return m_where[i]; }

private:
    std::filesystem::path m_folder;
    std::set<std::size_t> m_seen;
    std::vector<std::string> m_where;
};
