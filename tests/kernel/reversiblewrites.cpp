/*
 * Overwrites bytes of an image in place and can put the old ones back: each write first saves what
 * it covers, undo() restores the saved pieces newest first, and then the list starts empty again.
 */
#include "reversiblewrites.h"

#include <stdexcept>

ReversibleWrites::ReversibleWrites(const std::filesystem::path &image)
    : m_image(image, std::ios::binary | std::ios::in | std::ios::out)
{
    if (!m_image)
        throw std::runtime_error("cannot open " + image.string());
}

void ReversibleWrites::write(std::uint64_t offset, const std::string &data)
{
    // Must come before the write, which destroys the old bytes; it throws when the range passes
    // the image's end, so a write never grows the file.
    keep(offset, data.size());
    m_image.seekp(static_cast<std::streamoff>(offset));
    m_image.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Hands the bytes to the file, so that another program opening the image sees them.
    m_image.flush();
}

void ReversibleWrites::keep(std::uint64_t offset, std::size_t length)
{
    std::string bytes(length, '\0');
    m_image.seekg(static_cast<std::streamoff>(offset));
    m_image.read(bytes.data(), static_cast<std::streamsize>(length));
    if (!m_image)
        throw std::runtime_error("the image ends before byte " + std::to_string(offset + length));
    m_saved.push_back({offset, std::move(bytes)});
}

void ReversibleWrites::undo()
{
    // Latest first, so that bytes written twice end as they were before the first write.
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
        m_image.seekp(static_cast<std::streamoff>(saved->offset));
        m_image.write(saved->bytes.data(), static_cast<std::streamsize>(saved->bytes.size()));
    }
    m_image.flush();
    m_saved.clear();
}
