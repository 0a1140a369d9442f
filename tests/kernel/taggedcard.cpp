/*
 * Supplies songs of three albums as test data and puts tagged songs onto a FAT image by way of a
 * scratch folder.
 */
#include "taggedcard.h"

#include "filecontent.h"
#include "scratchfolder.h"

std::vector<TaggedSong> threeInterleavedAlbums()
{
    // Artist and album order the groups alike (Abend, Berg, Zug) as long as Ä sorts beside A.
    return {
        {"01 Intro.mp3", "2.3", {{"artist", "Beta"}, {"album", "Zug"}, {"track", "1"}}},
        {"01 Morgen.mp3", "2.4", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "1/3"}}},
        {"01 Nacht.mp3", "1", {{"artist", "Älpler"}, {"album", "Berg"}, {"track", "1"}}},
        {"02 Ende.mp3", "2.3", {{"artist", "Beta"}, {"album", "Zug"}, {"track", "2"}}},
        {"02 Mittag.mp3", "ape", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "2"}}},
        {"02 Tag.mp3", "1", {{"artist", "Älpler"}, {"album", "Berg"}, {"track", "2"}}},
        {"03 Abend.mp3", "2.2", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "3"}}},
        {"Notiz.mp3", "none", {}},
    };
}

void addTaggedSongs(FatImage &image, const std::vector<TaggedSong> &songs)
{
    // Has to outlive the loop, which reads each tagged file back from it.
    const ScratchFolder tagged;
    writeTaggedSongs(tagged.path(), songs);
    for (const TaggedSong &song : songs)
        image.addFile(song.file, fileContent(tagged.path() / song.file));
}
