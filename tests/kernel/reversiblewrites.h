#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes onto an image file that can be taken back: a crash state is built from the state before
// it and a few writes, checked, and undone, without a copy of the whole image for each.
class ReversibleWrites
{
public:
    explicit ReversibleWrites(const std::filesystem::path &image);

    void write(std::uint64_t offset, const std::string &data);
    // Bytes that something else (a check that clears a flag) may change, to be restored by undo().
    void keep(std::uint64_t offset, std::size_t length);
    // Restores every byte written or kept since the last undo() or settle().
    void undo();
    // Makes what was written since then the state that undo() returns to.
    void settle() { m_saved.clear(); }

private:
    struct Saved
    {
        std::uint64_t offset;
        std::string bytes;
    };

    std::fstream m_image;
    std::vector<Saved> m_saved;
};
