#pragma once

#include "card/fat/cardroot.h"
#include "card/fat/temporaryfile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace card {

// The card's side of writing several songs at once: every flush asks the card to empty its cache,
// which takes a card milliseconds, so the songs of a group take each step together and flush it
// once. Where a song's bytes come from is the writer's business; the group gives it a file to
// send them into.
//
// The steps, each ended by one flush, and what a power cut between two flushes can leave (the
// card may store any of the writes sent since the last flush):
//   1. claim: a temporary file for each song (hidden on FAT), its entry written while it still
//      names no cluster, then its clusters claimed; the entries and the chains are flushed
//      together. Whatever part of that arrives, no entry names a cluster: a cut leaves hidden,
//      empty leftovers, which the next copy removes, and lost clusters.
//   2. bytes: the writer sends each song's bytes; they are flushed together, still under the
//      temporary names' empty entries.
//   3. names: each file renamed to its song's name and unhidden, and the new entries, with their
//      clusters, flushed together: every song's bytes were on the card before its name.
// Between the claim and the names no file's entry may be written by the system on its own, or it
// would name clusters under a temporary name as well: the writer keeps a group shorter than the
// time after which the system writes a changed file's entry (30 seconds by default).
class SongGroup
{
public:
    explicit SongGroup(const CardRoot &root) : m_root(root), m_folder(root.get()) {}

    // The songs written in the group, counted from 0 in the order they were added.
    std::size_t size() const { return m_files.size(); }

    // A temporary file for one more song, of that many bytes; the reason it cannot be made, if not.
    std::error_code add(std::uint64_t bytes);
    // The first step. When a song's clusters cannot be claimed, it and those after it leave the
    // group, and the reason is given: the group then holds the songs before it. When the card
    // fails, every song leaves it.
    std::error_code claim();

    // Where the song's bytes go.
    int file(std::size_t song) { return m_files[song].file->file().get(); }
    // Once the song's bytes are sent: the card starts to write them while the next song is copied.
    std::error_code bytesSent(std::size_t song);
    // Removes the song's temporary file: the song is not written in this group after all.
    void letGo(std::size_t song);
    // Removes the songs from `first` on.
    void cutAt(std::size_t first);
    bool isLetGo(std::size_t song) const { return !m_files[song].file; }

    // The second step: the bytes of every song still in the group, flushed.
    std::error_code flushBytes();

    // Gives the song its name; fails, without a change, where the name is taken (RENAME_NOREPLACE)
    // or refused. Once renamed the file is the song's and is no longer removed.
    std::error_code name(std::size_t song, const std::string &name);
    // The third step: the names flushed, and the files let go.
    std::error_code flushNames();

private:
    struct Member
    {
        std::unique_ptr<TemporaryFile> file;
        std::uint64_t bytes = 0;
    };

    const CardRoot &m_root;
    int m_folder;
    std::vector<Member> m_files;
};

} // namespace card
