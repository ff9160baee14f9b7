/*
 * Holds one table row for each kind of outside file and words the failure message from it.
 * OutsideFileReadReason looks up the row and passes its text on to ReadFailureReason.
 */
#include "geometry/OutsideFiles.h"

#include "geometry/FileMessage.h"

// Rows are found by their kind, not by position, so their order matters only for the first, which
// is the fallback. A new kind also needs the array size raised here and in the header.
const std::array<OutsideFileReader, 9> kOutsideFileReaders = {{
    {OutsideFileKind::Project, "project", ".anb", "not a project file, or a damaged one"},
    {OutsideFileKind::Gif, "GIF animation", ".gif", "not a GIF file"},
    {OutsideFileKind::Picture, "picture", ".png", "not a picture file, or a damaged one"},
    {OutsideFileKind::Movie, "movie", ".avi", "not a movie file"},
    {OutsideFileKind::Sound, "sound", ".wav", "not a sound file"},
    {OutsideFileKind::Brush, "brush set", ".abr", "not a brush file"},
    {OutsideFileKind::Palette, "palette", ".act", "not a palette file"},
    {OutsideFileKind::Mask, "mask picture", ".bmp", "not a picture file, or a damaged one"},
    {OutsideFileKind::Texture, "texture", ".bmp", "not a picture file, or a damaged one"},
}};

const OutsideFileReader& OutsideFileReaderOf(OutsideFileKind kind)
{
    for (const OutsideFileReader& reader : kOutsideFileReaders)
        if (reader.kind == kind) return reader;
    // A kind without a row gets the project row, so the returned reference is valid for any value.
    return kOutsideFileReaders.front();
}

std::string OutsideFileReadReason(OutsideFileKind kind, const std::string& path)
{
    return ReadFailureReason(path, OutsideFileReaderOf(kind).notOfTheKind);
}
