/*
 * Picks and creates the decoder for a movie file, checks the frames it delivers and words the
 * refusals. The ending decides first, and the content is probed only when the ending settles
 * nothing. The kind found is then turned into a decoder object, with the codec library initialised
 * on the way.
 */
#include "media/MovieFileReading.h"

#include "geometry/OutsideFiles.h"
#include "platform/DeCode.h"
#include "platform/MovieKind.h"

#include <cctype>

namespace {

// The last four characters in lower case, so "CLIP.MOV" gives ".mov"; a shorter path is taken
// whole.
std::string LowerEnding(const std::string& path)
{
    std::string e = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// The codec library is set up once for the process, on the first decoder made.
struct DeCodeLibrary {
    bool ok = false;
    DeCodeLibrary() { ok = DC_Init() != 0; }
    ~DeCodeLibrary()
    {
        // Only a successful DC_Init is paired with DC_Free.
        if (ok) DC_Free();
    }
};

bool EnsureDeCodeLibrary()
{
    // A function-local static is constructed once, even when several threads arrive together, and
    // destroyed at process exit.
    static DeCodeLibrary library;
    return library.ok;
}

MovieDecoderKind ByEnding(const std::string& path, bool mpgByEnding)
{
    const std::string e = LowerEnding(path);
    if (e == ".swf") return MovieDecoderKind::Flash;
    if (e == ".mov") return MovieDecoderKind::QuickTime;
    if (e == ".avi") return MovieDecoderKind::WindowsVideo;
    // Without the flag an ".mpg" file counts as undecided here and goes on to the content probe.
    if (mpgByEnding && e == ".mpg") return MovieDecoderKind::QuickTime;
    return MovieDecoderKind::None;
}

}  // namespace

const char* const kMovieKindsRead =
    "Flash (.swf), Windows video (.avi), QuickTime (.mov), MPEG (.mpg) and MPEG-4 (.mp4) movies";

std::string MovieKindsReason()
{
    return std::string("only ") + kMovieKindsRead + " can be read";
}

std::string NotAMovieReason()
{
    return OutsideFileReaderOf(OutsideFileKind::Movie).notOfTheKind;
}

bool IsMovieByContent(const std::string& path)
{
    const MovieKind kind = ProbeMovieKind(path);
    return kind == MovieKind::QuickTime || kind == MovieKind::Mpeg;
}

MovieDecoderKind ChooseMovieDecoder(const std::string& path, bool mpgByEnding)
{
    const MovieDecoderKind byEnding = ByEnding(path, mpgByEnding);
    // A known ending is final: the file is not looked into, so a wrongly named one is noticed only
    // when its decoder tries to open it.
    if (byEnding != MovieDecoderKind::None) return byEnding;
    return IsMovieByContent(path) ? MovieDecoderKind::QuickTime : MovieDecoderKind::None;
}

std::unique_ptr<CDeCode> CreateMovieDecoder(MovieDecoderKind kind)
{
    EnsureDeCodeLibrary();
    switch (kind) {
    case MovieDecoderKind::Flash: return std::unique_ptr<CDeCode>(CreateFlashDecode());
    case MovieDecoderKind::QuickTime: return std::unique_ptr<CDeCode>(CreateQTDecode());
    case MovieDecoderKind::WindowsVideo: return std::unique_ptr<CDeCode>(CreateAVIDeCode());
    case MovieDecoderKind::None: break;
    }
    return nullptr;
}

const DWORD* ReadMovieFrame(CDeCode& decoder, int index)
{
    const DWORD* pixels = decoder.GoToFrame(index, nullptr);
    // The position reached shows whether the frame exists: asked for 90 in a movie readable up to
    // 79, the decoder stands at 79 and the result is null.
    return pixels && decoder.GetCurrentFrame() >= index ? pixels : nullptr;
}

// For 80 and 100 this reads "file cut after frame 80 of 100".
std::string MovieCutNote(int readable, int claimed)
{
    return "file cut after frame " + std::to_string(readable) + " of " + std::to_string(claimed);
}
