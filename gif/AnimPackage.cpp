/*
 * Builds an animation package by copying the embedded player to a temporary file, adding the
 * frames, an optional closing picture, an optional sound and the settings as resources, and
 * renaming the result over the target. Frames become palette-and-row blocks compressed with zlib,
 * and the closing picture passes through the same blob builder after scaling and colour reduction.
 * The settings record is edited along the way, so it has to be added after the other resources.
 * File operations pass through one step counter, which lets tests stop the writer at a chosen
 * point.
 */
#include "gif/AnimPackage.h"

#include "platform/AtomicFile.h"

#include "gif/ColorBoxList.h"
#include "gif/DibImage.h"
#include "gif/GifImage.h"
#include "gif/ImageFileStream.h"
#include "gif/PalettedImage.h"
#include "media/ImageFile.h"
#include "platform/ExeResources.h"
#include "platform/MessageBox.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends the low bytes of value, lowest first, independent of the host's byte order: 0x0102 in 4
// bytes gives 02 01 00 00.
void PutLe(std::vector<BYTE>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

int g_failAt = 0;     // the step at which tests make the writer fail
int g_step = 0;       // the writer's current step

// Counts one file operation of the package writer; false when a test wants it to fail.
bool StepAllowed()
{
    // The count goes on even when no failure is requested. Optional parts shift the numbers:
    // without picture and sound the player is step 1, the frames 2, the settings 3 and the rename
    // 4; a picture that gets written makes the settings step 4.
    ++g_step;
    return g_failAt == 0 || g_step != g_failAt;
}

ExportFramesProvider& Provider()
{
    // Constructed on first use, so a provider can also be installed while other source files are
    // still initialising their statics.
    static ExportFramesProvider provider;
    return provider;
}

std::string Lower(std::string s)
{
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ReadWholeFile(const std::string& path, std::vector<BYTE>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg reports failure as -1, which must not reach the resize as a huge unsigned size.
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file counts as read and gives an empty vector; only a short or failed read is an
    // error.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) return false;
    return true;
}

// Resamples 0xAARRGGBB pixels to a new size: bilinear between the source pixels whose centres
// surround each target pixel's centre, so that enlarging stays smooth and shrinking keeps colours.
std::vector<DWORD> ScalePixels(const std::vector<DWORD>& src, int sw, int sh, int dw, int dh)
{
    // All four sizes must be at least 1: they are divisors here or upper bounds of the clamps
    // below.
    std::vector<DWORD> dst(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    const double fx = static_cast<double>(sw) / dw;
    const double fy = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y) {
        // Maps the target pixel's centre into source coordinates. Going from 2 to 4 pixels gives
        // -0.25, 0.25, 0.75 and 1.25, clamped to 0, 0.25, 0.75 and 1, so the outer pixels repeat
        // the edge instead of reading past it.
        const double syf = std::clamp((y + 0.5) * fy - 0.5, 0.0, static_cast<double>(sh - 1));
        const int y0 = static_cast<int>(syf);
        // On the last row both neighbours are the same row, which keeps the index inside the
        // picture.
        const int y1 = std::min(y0 + 1, sh - 1);
        const double wy = syf - y0;
        for (int x = 0; x < dw; ++x) {
            const double sxf = std::clamp((x + 0.5) * fx - 0.5, 0.0, static_cast<double>(sw - 1));
            const int x0 = static_cast<int>(sxf);
            const int x1 = std::min(x0 + 1, sw - 1);
            const double wx = sxf - x0;
            const DWORD p00 = src[static_cast<std::size_t>(y0) * sw + x0];
            const DWORD p01 = src[static_cast<std::size_t>(y0) * sw + x1];
            const DWORD p10 = src[static_cast<std::size_t>(y1) * sw + x0];
            const DWORD p11 = src[static_cast<std::size_t>(y1) * sw + x1];
            DWORD out = 0;
            // Each of the four bytes, alpha included, is blended on its own: first along x in both
            // rows, then between the rows.
            for (int shift = 0; shift < 32; shift += 8) {
                const double top = ((p00 >> shift) & 0xff) * (1 - wx) + ((p01 >> shift) & 0xff) * wx;
                const double bottom = ((p10 >> shift) & 0xff) * (1 - wx) + ((p11 >> shift) & 0xff) * wx;
                const int v = static_cast<int>(std::lround(top * (1 - wy) + bottom * wy));
                out |= static_cast<DWORD>(std::clamp(v, 0, 255)) << shift;
            }
            dst[static_cast<std::size_t>(y) * dw + x] = out;
        }
    }
    return dst;
}

void ReportFailure(const std::string& path)
{
    MessageBoxA(nullptr, ("The animation package " + path + " could not be written.").c_str(),
                "Export Animation Package", MB_OK | MB_ICONERROR);
}

}  // namespace

// ---- settings ----------------------------------------------------------------------------------

AnimAttribBlock::AnimAttribBlock()
{
    using namespace AnimAttribOffset;
    // Fields without a default below, such as the text length, stay 0.
    std::memset(bytes, 0, sizeof bytes);
    SetFaceName("Arial");
    SetWord(kFontWidth, 24);
    SetWord(kFontHeight, 48);
    SetInt(kItalic, 0);
    SetInt(kBold, 1);
    SetInt(kClosing, 1);
    SetInt(kSound, 0);
    SetInt(kSoundIsWave, 1);
    SetInt(kStartPos, 5);
    SetInt(kEndPos, 9);
    SetInt(kClosingSizeMode, 1);
    SetInt(kClosingWidth, 256);
    SetInt(kClosingHeight, 256);
    SetInt(kLoopMode, 1);
    SetInt(kLoopCount, 1);
    // A COLORREF holds red in its lowest byte, so 255 is pure red.
    SetInt(kTextColor, 255);
    SetInt(kTransColor, 0);
}

int AnimAttribBlock::GetInt(int offset) const
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int>(v);
}

void AnimAttribBlock::SetInt(int offset, int value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<BYTE>(v >> (8 * i));
}

int AnimAttribBlock::GetWord(int offset) const
{
    // The bytes are unsigned, so the result lies in 0..65535 and is never negative.
    return bytes[offset] | (bytes[offset + 1] << 8);
}

void AnimAttribBlock::SetWord(int offset, int value)
{
    // Only the low 16 bits are kept.
    bytes[offset] = static_cast<BYTE>(value);
    bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

std::string AnimAttribBlock::GetFaceName() const
{
    const char* p = reinterpret_cast<const char*>(bytes);
    // The length is bounded by the field, so a name filling all 64 bytes without a NUL does not
    // run into the font width.
    return std::string(p, strnlen(p, 64));
}

void AnimAttribBlock::SetFaceName(const std::string& face)
{
    // Clearing the whole field first removes the tail of a longer earlier name and supplies the
    // NUL after at most 63 copied bytes.
    std::memset(bytes, 0, 64);
    std::memcpy(bytes, face.data(), std::min<std::size_t>(face.size(), 63));
}

// Copies the 126 fixed bytes, overwrites the length field with the real text length and appends
// the text and a NUL. The text "Hi" gives 126 + 2 + 1 = 129 bytes with length bytes 2, 0; a length
// already set in the block has no effect.
std::vector<BYTE> BuildAnimAttrib(const AnimAttribBlock& block, const std::string& text)
{
    // The length field is 16 bits wide; a longer message is cut rather than wrapped.
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    std::vector<BYTE> record(block.bytes, block.bytes + AnimAttribOffset::kText);
    record[AnimAttribOffset::kTextLength] = static_cast<BYTE>(length);
    record[AnimAttribOffset::kTextLength + 1] = static_cast<BYTE>(length >> 8);
    record.insert(record.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    record.push_back(0);
    return record;
}

// ---- frames ------------------------------------------------------------------------------------

void WriteFrameRecord(std::vector<BYTE>& out, const CDibImage& image)
{
    // The block size follows from the image: a 16-colour frame of 10 x 4 pixels has 5 bytes per
    // row, padded to 8, so the block takes 8 + 64 + 32 = 104 bytes before compression.
    const int colors = static_cast<int>(image.GetNumColors());
    const std::size_t stride = image.GetEffWidth();
    const std::size_t rows = stride * static_cast<std::size_t>(image.GetHeight());
    std::vector<BYTE> block;
    block.reserve(8 + 4 * static_cast<std::size_t>(colors) + rows);
    PutLe(block, static_cast<std::uint32_t>(colors), 4);
    PutLe(block, image.GetFrameDelay(), 4);
    for (int i = 0; i < colors; ++i) {
        const DWORD c = image.GetPaletteColor(i);
        block.push_back(static_cast<BYTE>(c));
        block.push_back(static_cast<BYTE>(c >> 8));
        block.push_back(static_cast<BYTE>(c >> 16));
        block.push_back(255);
    }
    const BYTE* bits = image.GetBits(0);
    // An image without pixel data still gets its rows, as zeros, so the block keeps the length
    // that its size fields imply.
    if (bits) block.insert(block.end(), bits, bits + rows);
    else block.resize(block.size() + rows, 0);

    // compressBound gives the worst-case size for the buffer; compress2 then replaces packed with
    // the length really used, and only that many bytes are appended.
    uLongf packed = compressBound(static_cast<uLong>(block.size()));
    std::vector<BYTE> stream(packed);
    if (compress2(stream.data(), &packed, block.data(), static_cast<uLong>(block.size()), 9) != Z_OK)
        packed = 0;
    PutLe(out, static_cast<std::uint32_t>(block.size()), 4);
    PutLe(out, static_cast<std::uint32_t>(packed), 4);
    out.insert(out.end(), 3, 0);
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(packed));
}

// Writes the 12-byte header and then the records in list order. The pointers are dereferenced
// unchecked, so none may be null.
std::vector<BYTE> BuildAnimationBlob(const std::vector<const CDibImage*>& frames, int width, int height)
{
    std::vector<BYTE> blob;
    blob.reserve(256 * 1024);
    PutLe(blob, static_cast<std::uint32_t>(width), 4);
    PutLe(blob, static_cast<std::uint32_t>(height), 4);
    PutLe(blob, static_cast<std::uint32_t>(frames.size()), 4);
    for (const CDibImage* image : frames) WriteFrameRecord(blob, *image);
    return blob;
}

void SetExportFramesProvider(ExportFramesProvider provider)
{
    Provider() = std::move(provider);
}

bool BuildAnimationBlob(std::vector<BYTE>& blob)
{
    // Cleared before anything can fail, so a false result leaves no blob of an earlier call
    // behind.
    blob.clear();
    ExportFrames frames;
    // The first test asks whether a provider is installed at all, as calling an empty
    // std::function throws.
    if (!Provider() || !Provider()(frames) || frames.images.empty()) return false;
    blob = BuildAnimationBlob(frames.images, frames.width, frames.height);
    return true;
}

// ---- resources ---------------------------------------------------------------------------------

bool UpdateExeResource(const std::string& path, const char* type, const char* name,
                       const void* data, std::size_t size)
{
    // Counted before the file is opened, so a failure forced by a test leaves the file as it was.
    if (!StepAllowed()) return false;
    HANDLE_UPDATE update = BeginUpdateResourceA(path.c_str(), FALSE);
    if (!update) return false;
    if (!UpdateResourceA(update, type, name, 1033, data, static_cast<DWORD>(size))) {
        // The update handle has to be ended on this path too; TRUE discards the pending change.
        EndUpdateResourceA(update, TRUE);
        return false;
    }
    // The change reaches the file only here, so the result of this call decides success.
    return EndUpdateResourceA(update, FALSE) != FALSE;
}

std::size_t GetPlayerExeSize()
{
    return SizeofResource(nullptr, FindResourceA(nullptr, "IDR_EXERES", "EXERES"));
}

bool WritePlayerExe(const std::string& path)
{
    HRSRC resource = FindResourceA(nullptr, "IDR_EXERES", "EXERES");
    // Without an embedded player this returns before the step is counted and before the target is
    // created or truncated.
    if (!resource) return false;
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    const DWORD size = SizeofResource(nullptr, resource);
    if (!StepAllowed()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes, size);
    // Flushing first brings write errors, such as a full disk, into the stream state that is
    // returned.
    out.flush();
    return static_cast<bool>(out);
}

// Reads the picture, scales it if the settings ask for that, reduces it to at most 256 colours,
// picks a transparent entry and adds the one-frame blob. WriteExePackage continues without a
// closing picture on 0 but abandons the package on -1.
int BuildClosingPictureBlob(const std::string& packagePath, const std::string& picturePath,
                            std::vector<BYTE>& attrib)
{
    using namespace AnimAttribOffset;
    // The reader is asked by the lower-cased name, as the style list offers it; on a
    // case-sensitive file system the file itself keeps its own spelling.
    struct stat st{};
    if (picturePath.empty() || ::stat(picturePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (GetImageTypeFromExt(Lower(picturePath)) < 0) return 0;

    CImageFile file;
    int left = 0, top = 0, width = 0, height = 0;
    if (!file.Open(picturePath) || !file.GetRect(left, top, width, height) || width <= 0 || height <= 0) {
        MessageBoxA(nullptr, (picturePath + " could not read!").c_str(), "Vexaloom", MB_OK);
        return 0;
    }
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!file.ReadPixels(pixels.data(), width, height)) {
        MessageBoxA(nullptr, (picturePath + " cound not load!").c_str(), "Vexaloom", MB_OK);
        return 0;
    }
    file.Close();

    AnimAttribBlock block;
    // A record with an empty text has 127 bytes, one fewer than the block, hence the smaller of
    // the two sizes.
    std::memcpy(block.bytes, attrib.data(), std::min(attrib.size(), AnimAttribBlock::kSize));
    if (block.GetInt(kClosingSizeMode) == 1) {
        const int w = block.GetInt(kClosingWidth);
        const int h = block.GetInt(kClosingHeight);
        // A size of zero or less, or above 4096 on either side, is ignored and the picture keeps
        // its own; an equal size skips the resampling.
        if (w > 0 && h > 0 && w <= 4096 && h <= 4096 && (w != width || h != height)) {
            pixels = ScalePixels(pixels, width, height, w, h);
            width = w;
            height = h;
        }
    }

    CColorBoxList boxes(256);
    boxes.Build(pixels.data(), width, height);
    DWORD palette[256] = {};
    // At least one entry is used even if the reduction yields none; the zeroed table then supplies
    // it.
    const int count = std::max(1, boxes.GetPalette(palette));
    auto image = CreatePalettedImage(pixels.data(), width, height, 8, count, palette, 1.0f);
    if (!image) return 0;

    // The entry nearest white becomes transparent; ties go to the first.
    int best = 0;
    // Starts above any possible distance, which is at most 3 * 255 = 765, so the first entry is
    // always taken.
    int bestDistance = 1 << 30;
    for (int i = 0; i < count; ++i) {
        const DWORD c = palette[i];
        // Sums the differences of the three channels from 255 and leaves alpha out: 0xF0F0F0 is 3
        // * 15 = 45 away from white, pure yellow 255.
        const int d = std::abs(static_cast<int>(c & 0xff) - 255) + std::abs(static_cast<int>((c >> 8) & 0xff) - 255) +
                      std::abs(static_cast<int>((c >> 16) & 0xff) - 255);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    image->SetTransIndex(best);
    const DWORD c = palette[best];
    // Swaps red and blue to get from 0xAARRGGBB to COLORREF order: 0xFFFAF0E6 becomes 0xFFE6F0FA,
    // stored as the bytes FA F0 E6 FF.
    const std::uint32_t trans = ((c >> 16) & 0xff) | (((c >> 8) & 0xff) << 8) | ((c & 0xff) << 16) | (255u << 24);
    // This changes the caller's record, which therefore must not be added to the package until
    // this method has returned.
    for (int i = 0; i < 4; ++i) attrib[kTransColor + i] = static_cast<BYTE>(trans >> (8 * i));

    std::vector<BYTE> blob = BuildAnimationBlob({image.get()}, width, height);
    return UpdateExeResource(packagePath, "IMAGE_DATA", "IDR_IMAGE_DATA2", blob.data(), blob.size()) ? 1 : -1;
}

bool WriteSoundResource(const std::string& packagePath, const std::vector<BYTE>& sound)
{
    return UpdateExeResource(packagePath, "WAVE", "IDR_WAVE", sound.data(), sound.size());
}

// Decodes only the first frame with the GIF reader and really builds its blob, at the frame's own
// size and colours. The scaling and colour reduction of the export are not applied, so the written
// size can differ.
int EstimateClosingPictureSize(const std::string& picturePath)
{
    CGifImage gif;
    CImageFileStream stream(picturePath, "rb");
    std::vector<BYTE> out;
    if (!gif.DecodeFirst(&stream) || !gif.IsValid()) {
        // Counted as an empty image: the header and an empty record.
        CDibImage empty;
        out = BuildAnimationBlob({&empty}, 0, 0);
    } else {
        out = BuildAnimationBlob({&gif}, gif.GetWidth(), gif.GetHeight());
    }
    return static_cast<int>(out.size());
}

// ---- the package -------------------------------------------------------------------------------

void SetPackageWriteFailureForTest(int step)
{
    // Stays in force for later packages until set back to 0, as WriteExePackage resets only the
    // step counter.
    g_failAt = step;
}

bool WriteExePackage(const std::string& packagePath, const std::string& soundPath,
                     const std::string& picturePath, std::vector<BYTE> attrib, std::vector<BYTE> blob)
{
    using namespace AnimAttribOffset;
    // Starts the count afresh, so a step number set by a test refers to this package alone.
    g_step = 0;
    // The record needs at least 127 bytes, the fixed fields and the NUL; the fixed offsets and the
    // 127-byte copy below rely on it.
    if (attrib.size() < static_cast<std::size_t>(kText) + 1 || packagePath.empty()) {
        ReportFailure(packagePath);
        return false;
    }

    // Everything is built in a file beside the target and renamed over it at the end, so that
    // an existing package survives any failure.
    std::string temp = packagePath + ".XXXXXX";
    // mkstemp replaces the six X in place with a unique ending and creates the file, so temp holds
    // the real name from here on. Being in the target's folder keeps the final rename within one
    // file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        ReportFailure(packagePath);
        return false;
    }
    ::close(fd);
    // Shared exit for every failure once the temporary file exists: it removes that file, reports
    // the target's name and returns false.
    auto fail = [&] {
        ::unlink(temp.c_str());
        ReportFailure(packagePath);
        return false;
    };

    // The player comes first because the resource updates below need an executable to work on.
    if (!WritePlayerExe(temp)) return fail();
    if (!UpdateExeResource(temp, "IMAGE_DATA", "IDR_IMAGE_DATA1", blob.data(), blob.size())) return fail();

    int closing = 0;
    if (!picturePath.empty()) {
        closing = BuildClosingPictureBlob(temp, picturePath, attrib);
        if (closing < 0) return fail();
    }
    // Clears the flag when no picture was added, including one that was named but unusable; a
    // written picture leaves the caller's value as it is.
    if (closing == 0) attrib[kClosing] = attrib[kClosing + 1] = attrib[kClosing + 2] = attrib[kClosing + 3] = 0;

    if (!soundPath.empty()) {
        // The sound is read first: a package never claims a sound it does not carry.
        std::vector<BYTE> sound;
        if (!ReadWholeFile(soundPath, sound)) {
            // An unreadable sound is reported but does not stop the export; the package is written
            // without a sound resource.
            MessageBoxA(nullptr, (soundPath + " could not read!").c_str(), "Vexaloom", MB_OK);
        } else {
            // Judges by the last three characters without regard to case, so "x.WAV" counts as
            // WAVE; any other ending is marked as MP3. The length test keeps substr in range for
            // very short paths.
            std::string ending = soundPath.size() >= 3 ? soundPath.substr(soundPath.size() - 3) : soundPath;
            const int isWave = Lower(ending) == "wav" ? 1 : 0;
            AnimAttribBlock block;
            // Copies 127 bytes, the shortest record the check at the top lets through.
            std::memcpy(block.bytes, attrib.data(), AnimAttribBlock::kSize - 1);
            block.SetInt(kSound, 1);
            block.SetInt(kSoundIsWave, isWave);
            // The two fields are adjacent 4-byte integers, so 8 bytes carry both back and leave
            // the rest of the record, text included, untouched.
            std::memcpy(attrib.data() + kSound, block.bytes + kSound, 8);
            if (!WriteSoundResource(temp, sound)) return fail();
        }
    }

    // Added after the picture and sound steps because both may have changed the record.
    if (!UpdateExeResource(temp, "IMAGE_DATA", "IDR_ANIM_ATTRIB", attrib.data(), attrib.size())) return fail();

    // The package is a program of its own: it is committed with execute bits.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The umask can only be read by setting it, hence the two calls above. A mask of 022 gives
    // mode 0755, 077 gives 0700. Until this rename succeeds the target has not been touched.
    if (!StepAllowed() || CommitTempFile(temp, packagePath, 0755 & ~mask) != 0) return fail();
    return true;
}
