/*
 * Turns a decode note into one line of text chosen by its trouble value. Only the fields that
 * trouble uses are read, such as the size for the too-large cases or the offset for a cut, so the
 * others may keep their defaults.
 */
#include "gif/GifDecodeNote.h"

namespace {

// Brings its own leading space, so the phrase drops out cleanly for frame -1; frame 1 gives " in
// frame 2".
std::string InFrame(const GifDecodeNote& n)
{
    return n.frame >= 0 ? " in frame " + std::to_string(n.frame + 1) : std::string();
}

std::string Size(const GifDecodeNote& n)
{
    return std::to_string(n.width) + " x " + std::to_string(n.height);
}

}  // namespace

std::string DescribeGifNote(const GifDecodeNote& n)
{
    switch (n.trouble) {
    case GifTrouble::kNone:
        return {};
    case GifTrouble::kUnreadable:
        return "the file could not be read";
    case GifTrouble::kBadHeader:
        return "bad header: this is not a GIF file";
    case GifTrouble::kScreenTooLarge:
        return "logical screen of " + Size(n) + " pixels is larger than 4096 x 4096";
    case GifTrouble::kFrameTooLarge:
        return "frame " + std::to_string(n.frame + 1) + " of " + Size(n) + " pixels is larger than 4096 x 4096";
    case GifTrouble::kBadCodeSize:
        return "bad LZW code size " + std::to_string(n.codeSize) + InFrame(n) + " (it must be 2 to 8)";
    case GifTrouble::kNoFrames:
        return "the file holds no frame";
    case GifTrouble::kOverBudget:
        return "the frames need more memory than a GIF may take (512 MB, or half of the free memory)";
    case GifTrouble::kOutOfMemory:
        // The number is printed without a check, so the note must carry a frame of 0 or more.
        return "not enough memory for frame " + std::to_string(n.frame + 1);
    case GifTrouble::kCut:
        return "file cut at byte " + std::to_string(n.offset) + InFrame(n);
    case GifTrouble::kBadData:
        return "damaged picture data" + InFrame(n);
    case GifTrouble::kStrayBytes:
        return "stray bytes at byte " + std::to_string(n.offset);
    }
    // Reached only by a value outside the enumerators.
    return {};
}
