// Whole files brought into the project: GIF animations, movies and single pictures, each picture
// a painter on one frame. Every import reads and decodes the file into staging first and only
// then touches the project, so that a damaged, truncated or oversized file leaves the project,
// its settings and its undo history exactly as they were.

#include "geometry/FileMessage.h"
#include "geometry/OutsideFiles.h"
#include "gif/DibImage.h"
#include "gif/GifCompose.h"
#include "gif/GifImage.h"
#include "gif/ImageFileStream.h"
#include "media/ImageFile.h"
#include "media/MovieFileReading.h"
#include "media/PictureCheck.h"
#include "model/AddObjectComand.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/DeCode.h"
#include "platform/MessageBox.h"
#include "platform/SystemMemory.h"
#include "geometry/StatusReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

// The canvas range of the project settings.
constexpr int kMaxCanvasSide = 16384;
// A movie frame beyond this is not imported.
constexpr int kMaxMovieSide = 4096;
// A longer movie is cut to its first frames.
constexpr int kMaxMovieFrames = 200;

using Picture = std::unique_ptr<DWORD[]>;

// Pictures of this many pixels in all may be held at once: at most half of the memory free now.
bool FitsMemory(std::uint64_t count, std::uint64_t w, std::uint64_t h)
{
    const std::uint64_t bytes = count * w * h * 4;
    return bytes / 4 / std::max<std::uint64_t>(count, 1) / std::max<std::uint64_t>(w, 1) == h &&
           bytes <= GetAvailablePhysicalMemory() / 2;
}

std::string NoMemoryText(std::size_t frames, LONG w, LONG h)
{
    return "not enough memory for " + std::to_string(frames) + " frames of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

Picture NewPicture(int w, int h)
{
    return Picture(new (std::nothrow) DWORD[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)]);
}

// A painter owning the picture over [first, first + 1), evaluated at the current frame once added.
CPainter* AddPainter(CScene& scene, Picture picture, int w, int h, int first)
{
    auto painter = std::make_unique<CPainter>();
    painter->SetPixels(picture.release(), w, h);
    painter->SetFrameRange(first, first + 1);
    painter->Invalidate(1);
    CPainter* raw = painter.get();
    scene.AddObject(std::move(painter));
    raw->SetFrame(scene.GetCurFrame(), 1);
    return raw;
}

// The frame list's loop code: 1 plays forever, n + 1 plays n times. A file without a loop block
// plays once; a raw NETSCAPE count r repeats r more times after the first play, 0 forever.
int LoopCodeOf(const CGifImage& gif)
{
    if (!gif.HasLoopBlock()) return 2;
    return gif.GetLoops() == 0 ? 1 : gif.GetLoops() + 2;
}

// Where the image descriptor puts the frame on the screen.
RECT FrameRect(const CDibImage& f)
{
    LONG left = 0, top = 0, w = 0, h = 0;
    f.GetFrameRect(left, top, w, h);
    return RECT{left, top, left + f.GetWidth(), top + f.GetHeight()};
}

struct GifStaging {
    std::vector<CDibImage> frames;
    std::vector<Picture> pictures;
    int width = 0;
    int height = 0;
    bool globalOnly = true;
    int loopCode = 2;
    std::string comment;
    // Why the file was refused, or what was damaged in one read past its damage: one line for
    // the user.
    std::string why;
};

bool StageGif(const std::string& path, bool newProject, GifStaging& st)
{
    CGifImage gif;
    {
        CImageFileStream stream(path, "rb");
        if (!stream.IsOpen()) {
            st.why = DescribeGifNote(GifDecodeNote{GifTrouble::kUnreadable});
            return false;
        }
        gif.SetRawFrames(true);
        // The pictures staged below must fit; a file whose screen and frame count already say
        // they cannot is turned away before its frames are decoded.
        gif.SetPictureBudget(std::max<std::uint64_t>(GetAvailablePhysicalMemory() / 2, 1));
        if (!gif.Decode(&stream, &st.frames, true, &st.globalOnly) || st.frames.empty()) {
            st.why = DescribeGifNote(gif.GetDecodeNote());
            if (gif.GetDecodeNote().trouble == GifTrouble::kOverBudget && gif.GetScreenWidth() > 0 && gif.GetScreenHeight() > 0 &&
                !FitsMemory(static_cast<std::uint64_t>(gif.GetFrameCount()), static_cast<std::uint64_t>(gif.GetScreenWidth()),
                            static_cast<std::uint64_t>(gif.GetScreenHeight())))
                st.why = NoMemoryText(static_cast<std::size_t>(gif.GetFrameCount()), gif.GetScreenWidth(), gif.GetScreenHeight());
            return false;
        }
    }
    if (!newProject && st.frames.size() == 1) return false;
    // The canvas is the file's logical screen and frames are cut to it, as viewers show them;
    // the pictures held are then what the screen and the frame count justify.
    const SIZE canvas = GifCanvasSize(gif.GetScreenWidth(), gif.GetScreenHeight(), st.frames);
    const LONG w = canvas.cx, h = canvas.cy;
    const std::string span = std::to_string(w) + " x " + std::to_string(h);
    if (w < 1 || h < 1 || w > kMaxCanvasSide || h > kMaxCanvasSide) {
        st.why = "the frames span " + span + " pixels, beyond any canvas";
        return false;
    }
    if (!FitsMemory(st.frames.size(), static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h))) {
        st.why = NoMemoryText(st.frames.size(), w, h);
        return false;
    }
    st.width = static_cast<int>(w);
    st.height = static_cast<int>(h);
    st.why = DescribeGifNote(gif.GetDecodeNote());
    st.loopCode = LoopCodeOf(gif);
    st.comment = gif.GetCommentText().substr(0, 255);

    std::vector<DWORD*> into;
    for (std::size_t i = 0; i < st.frames.size(); ++i) {
        Picture p = NewPicture(st.width, st.height);
        if (!p) {
            st.why = NoMemoryText(st.frames.size(), w, h);
            return false;
        }
        into.push_back(p.get());
        st.pictures.push_back(std::move(p));
    }
    try {
        ComposeGifFramesInto(st.frames, st.width, st.height, into.data());
    } catch (const std::bad_alloc&) {
        st.why = NoMemoryText(st.frames.size(), w, h);
        return false;
    }
    return true;
}

// The frame settings and palette of one decoded GIF frame, as the project frame keeps them.
CFrameInfo GifFrameInfo(const CDibImage& f, int w, int h)
{
    CFrameInfo info;
    info.transparent = f.GetTransIndex() >= 0 ? 1 : 0;
    info.delay = static_cast<std::int32_t>(f.GetFrameDelay());
    info.disposal = f.GetDisposal();
    info.colorCount = static_cast<std::int32_t>(f.GetNumColors());
    // The part of the canvas the frame covers; a frame wholly outside it changes nothing and
    // keeps the whole canvas.
    const RECT f0 = FrameRect(f);
    const RECT r{std::clamp<LONG>(f0.left, 0, w), std::clamp<LONG>(f0.top, 0, h), std::clamp<LONG>(f0.right, 0, w),
                 std::clamp<LONG>(f0.bottom, 0, h)};
    const bool inside = r.right > r.left && r.bottom > r.top;
    if (inside && (r.left != 0 || r.top != 0 || r.right != w || r.bottom != h)) info.rect = r;
    return info;
}

void GifColours(const CDibImage& f, DWORD* colours, int& count)
{
    count = static_cast<int>(std::min<DWORD>(f.GetNumColors(), 256));
    for (int i = 0; i < count; ++i) colours[i] = f.GetPaletteColor(i) & 0x00FFFFFFu;
}

void ApplyGifFrame(CFrame& frame, const CDibImage& f, int w, int h)
{
    const CFrameInfo info = GifFrameInfo(f, w, h);
    if (!frame.GetInfo().IsEqual(info)) frame.SetInfo(info);
    DWORD colours[256];
    int count = 0;
    GifColours(f, colours, count);
    frame.GetPalette().SetColors(colours, count);
}

void StartNewProject(CScene& scene)
{
    scene.DropImportedFill();
    scene.ResetProject(0);
    GetComandManager().Clear();
}

// What every import that replaced the project does at its end.
void FinishNewProject(CScene& scene)
{
    if (CFrameList* list = scene.GetFrameList()) list->RenderStaleFrames();
    scene.SetupSelectionHandles();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    scene.SetModifiedFlag(0);
}

}  // namespace

bool CheckImageFileToImport(const std::string& path)
{
    std::error_code ec;
    const char* format = nullptr;
    std::string reason;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        format = "%s is not exist!";
        reason = FileReadReason(path);
    } else if (GetImageTypeFromExt(path) < 0) {
        format = "Unknown image type: %s";
        reason = "the program reads no picture of this ending";
    }
    if (!format) return true;
    char text[1200];
    std::snprintf(text, sizeof(text), format, path.c_str());
    AfxMessageBox(FileMessageText(text, path, reason), MB_OK);
    return false;
}

std::string DamagedFileText(const std::string& path, const std::string& damage)
{
    return "Part of " + path + " could not be read (" + damage + ").\nWhat could be read is shown.";
}

bool CScene::ImportGifFile(const std::string& path, bool newProject, std::string* why)
{
    GifStaging st;
    const bool staged = StageGif(path, newProject, st);
    if (why) *why = st.why;
    if (!staged || !m_frameList) return false;
    const int n = static_cast<int>(st.frames.size());
    CFrameList& list = *m_frameList;

    if (newProject) {
        StartNewProject(*this);
        list.comment = st.comment;
        list.loopCount = st.loopCode;
        list.paletteMode = st.globalOnly ? 0 : 1;
        SetCanvasSize(st.width, st.height);
        list.SetFrameCount(n, 0, 0);
        std::optional<std::uint32_t> fill;
        for (int i = 0; i < n; ++i) {
            const CDibImage& f = st.frames[static_cast<std::size_t>(i)];
            ApplyGifFrame(*list.GetAt(i), f, st.width, st.height);
            if (st.globalOnly && i == 0) list.globalPalette = list.GetAt(0)->GetPalette();
            // A transparent index other than 0 names the colour the frames are shown on.
            if (f.GetTransIndex() > 0) fill = f.GetPaletteColor(f.GetTransIndex()) | 0xFF000000u;
            AddPainter(*this, std::move(st.pictures[static_cast<std::size_t>(i)]), st.width, st.height, i);
        }
        if (fill) {
            m_importedFill = ImportedFill{m_projectSet.fillColor, *fill};
            m_projectSet.fillColor = *fill;
        }
        FinishNewProject(*this);
        return true;
    }

    // Inserted after the current frame, one frame and its painter at a time, each its own undo
    // record; the next frame goes after the one just inserted.
    for (int i = 0; i < n; ++i) {
        const CDibImage& f = st.frames[static_cast<std::size_t>(i)];
        const int at = list.GetCurrentIndex() + 1;
        auto frame = std::make_unique<CFrame>();
        ApplyGifFrame(*frame, f, st.width, st.height);
        list.InsertFrame(at, std::move(frame), 0);
        CPainter* painter = AddPainter(*this, std::move(st.pictures[static_cast<std::size_t>(i)]), st.width, st.height, at);
        list.InvalidateObjectFrames(painter);
        list.SetCurrent(at);
        CInsertFrameComand record(at, painter);
    }
    list.RenderStaleFrames();
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    return true;
}

bool CScene::ImportMovieFile(const std::string& path, bool insert, std::string* why)
{
    if (why) why->clear();
    const MovieDecoderKind kind = ChooseMovieDecoder(path);
    if (kind == MovieDecoderKind::None) {
        if (why) *why = ReadFailureReason(path, MovieKindsReason());
        return false;
    }
    std::unique_ptr<CDeCode> decoder = CreateMovieDecoder(kind);
    if (!decoder || !m_frameList) return false;
    const auto refuse = [&path](const std::string& reason) {
        AfxMessageBox(FileMessageText("Open File Error!", path, reason));
        return false;
    };
    if (!decoder->Open(path.c_str())) return refuse(ReadFailureReason(path, NotAMovieReason()));
    const SIZE size = decoder->GetSize();
    const int w = size.cx, h = size.cy;
    const int claimed = decoder->GetFrameCount();
    int n = std::min(claimed, kMaxMovieFrames);
    if (w < 1 || h < 1 || w > kMaxMovieSide || h > kMaxMovieSide)
        return refuse("the frames are " + std::to_string(w) + " x " + std::to_string(h) + " pixels, beyond " +
                      std::to_string(kMaxMovieSide) + " x " + std::to_string(kMaxMovieSide));
    if (n < 1) return refuse("the movie holds no frames");
    if (!FitsMemory(static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)))
        return refuse(NoMemoryText(static_cast<std::size_t>(n), w, h));
    const int rate = decoder->GetFrameRate();
    std::vector<Picture> pictures;
    for (int k = 0; k < n; ++k) {
        const DWORD* pixels = ReadMovieFrame(*decoder, k);
        if (!pixels) {
            // A movie cut short keeps the frames it holds, and the user is told where it ends.
            if (k == 0) return refuse("no frame of the movie could be read");
            if (why) *why = MovieCutNote(k, claimed);
            n = k;
            break;
        }
        Picture p = NewPicture(w, h);
        if (!p) return refuse(NoMemoryText(static_cast<std::size_t>(n), w, h));
        std::memcpy(p.get(), pixels, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * sizeof(DWORD));
        pictures.push_back(std::move(p));
    }
    decoder.reset();

    CFrameList& list = *m_frameList;
    CFrameInfo info;
    info.transparent = 0;
    info.delay = rate > 0 ? 100 / rate : m_systemSet.defaultFrameDelay;
    info.colorCount = 256;
    if (!insert) {
        StartNewProject(*this);
        SetCanvasSize(w, h);
        list.SetFrameCount(n, 0, 0);
        for (int k = 0; k < n; ++k) {
            if (!list.GetAt(k)->GetInfo().IsEqual(info)) list.GetAt(k)->SetInfo(info);
            AddPainter(*this, std::move(pictures[static_cast<std::size_t>(k)]), w, h, k);
        }
        FinishNewProject(*this);
        return true;
    }

    // Laid over the frames from the current one on; frames are appended where the movie runs
    // past the end, and they keep their default settings as the existing ones keep theirs.
    const int c = list.GetCurrentIndex();
    const int oldCount = list.GetCount();
    if (c + n > oldCount) list.SetFrameCount(c + n, 0, 0);
    const int extra = list.GetCount() - oldCount;
    SelectNone();
    std::vector<CGraphObj*> painters;
    for (int k = 0; k < n; ++k) {
        CPainter* p = AddPainter(*this, std::move(pictures[static_cast<std::size_t>(k)]), w, h, c + k);
        list.InvalidateObjectFrames(p);
        painters.push_back(p);
    }
    CInsertFramesComand record(oldCount, extra, nullptr, &painters);
    list.RenderStaleFrames();
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    return true;
}

bool CScene::ImportImageFile(const std::string& path, bool insert, const RECT& part)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec) || GetImageTypeFromExt(path) < 0) return false;
    CImageFile file;
    int left = 0, top = 0, w = 0, h = 0;
    if (!file.Open(path) || !file.GetRect(left, top, w, h) || w < 1 || h < 1) {
        AfxMessageBox(FileMessageText(CouldNotReadText(path), path, OutsideFileReadReason(OutsideFileKind::Picture, path)));
        return false;
    }
    RECT r{0, 0, w, h};
    if (part.left != 0 || part.top != 0 || part.right != 0 || part.bottom != 0) {
        r = RECT{std::max<LONG>(part.left, 0), std::max<LONG>(part.top, 0), std::min<LONG>(part.right, w),
                 std::min<LONG>(part.bottom, h)};
        // Nothing of the picture lies in the part: no empty painter is made.
        if (r.right <= r.left || r.bottom <= r.top) {
            AfxMessageBox(FileMessageText(CouldNotReadText(path), path, "the part chosen lies outside the picture"));
            return false;
        }
    }
    if (!FitsMemory(1, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h))) {
        AfxMessageBox(FileMessageText(path + " cound not load!", path, NoMemoryText(1, w, h)));
        return false;
    }
    Picture whole = NewPicture(w, h);
    if (!whole || !file.ReadPixels(whole.get(), w, h)) {
        AfxMessageBox(FileMessageText(path + " cound not load!", path, whole ? DamagedPictureReason() : NoMemoryText(1, w, h)));
        return false;
    }
    file.Close();
    const int pw = static_cast<int>(r.right - r.left), ph = static_cast<int>(r.bottom - r.top);
    Picture picture = std::move(whole);
    if (pw != w || ph != h) {
        Picture cropped = NewPicture(pw, ph);
        if (!cropped) {
            AfxMessageBox(FileMessageText(path + " cound not load!", path, NoMemoryText(1, pw, ph)));
            return false;
        }
        for (int y = 0; y < ph; ++y)
            std::memcpy(cropped.get() + static_cast<std::size_t>(y) * pw,
                        picture.get() + static_cast<std::size_t>(r.top + y) * w + r.left, static_cast<std::size_t>(pw) * sizeof(DWORD));
        picture = std::move(cropped);
    }
    if (!m_frameList) return false;

    if (!insert) {
        StartNewProject(*this);
        SetCanvasSize(pw, ph);
    }
    SelectNone();
    CPainter* painter = AddPainter(*this, std::move(picture), pw, ph, insert ? GetCurFrame() : 0);
    painter->SetSelected(1);
    m_frameList->InvalidateObjectFrames(painter);
    if (insert) {
        CAddObjectComand record(painter);
        SetupSelectionHandles();
        UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    } else {
        FinishNewProject(*this);
    }
    return true;
}
