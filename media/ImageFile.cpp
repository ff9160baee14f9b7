#include "media/ImageFile.h"

#include "geometry/GLTexture.h"
#include "media/ImageCache.h"
#include "media/ImageFileWatcher.h"
#include "media/PsdReader.h"
#include "media/TgaReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

std::string Upper3(const std::string& path)
{
    std::string ext = LowerExtension3(path);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// The files this run read whole, each with the state it was in before the read: a check that
// finds a file in that state again knows it reads without decoding it once more (an export
// checks every picture of the project, and sixty photos took a second to decode on the UI
// thread, each one the frames had just read). A file that failed is forgotten.
class WholeReads {
public:
    void Remember(const std::string& path, const FileStamp& stamp)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // A long session of many files starts the list again rather than growing without end.
        if (m_stamps.size() >= kKept && m_stamps.find(path) == m_stamps.end()) m_stamps.clear();
        m_stamps[path] = stamp;
    }
    void Forget(const std::string& path)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stamps.erase(path);
    }
    bool Holds(const std::string& path, const FileStamp& stamp)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_stamps.find(path);
        return it != m_stamps.end() && it->second == stamp;
    }

private:
    static constexpr std::size_t kKept = 4096;
    std::mutex m_lock;
    std::unordered_map<std::string, FileStamp> m_stamps;
};

WholeReads& Reads()
{
    static auto* reads = new WholeReads;
    return *reads;
}

}  // namespace

bool ReadsAsWhenLastRead(const std::string& path)
{
    FileStamp now;
    if (!GetFileWriteTime(path, now) || !Reads().Holds(path, now)) return false;
    // Taking away the right to read a file leaves its time and size as they were.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

void CImageFile::SetQuality(int quality)
{
    m_nQuality = std::clamp(quality, 0, 100);
}

void CImageFile::Forget()
{
    m_nFormat = kNone;
    m_info = ImageInfo{};
    m_picture = DecodedImage{};
}

int CImageFile::Open(const std::string& path)
{
    m_strPath = path;
    m_bFromCache = false;
    if (GetImageCache().Find(path) >= 0) {
        m_bFromCache = true;
        return 1;
    }
    return OpenFile(path);
}

int CImageFile::OpenFile(const std::string& path, std::unique_ptr<DWORD[]>* whole)
{
    Forget();
    if (whole) whole->reset();
    m_bStamp = GetFileWriteTime(path, m_stamp);
    std::string ext = Upper3(path);
    int code = ext == "TGA" ? kTga : ext == "BMP" ? kBmp : ext == "JPG" ? kJpeg : ext == "GIF" ? kGif : ext == "PSD" ? kPsd : kOther;

    ImageInfo info;
    bool ok = false;
    switch (code) {
    case kTga:
        ok = ReadTgaHeader(path, info) && ReadWhole(path, info, true);
        break;
    case kBmp:
        // A ".wbmp" file also ends in "BMP"; what the BMP header reader refuses goes to the kit.
        if (ReadBmpHeader(path, info)) {
            ok = ReadWhole(path, info, false);
        } else if (DecodeKitFile(path, m_picture, false)) {
            info.width = m_picture.width;
            info.height = m_picture.height;
            info.bitsPerPixel = 32;
            ok = true;
        }
        break;
    case kPsd: {
        CPsdReader psd;
        if (psd.Load(path) == CPsdReader::kOk) {
            info.width = psd.GetWidth();
            info.height = psd.GetHeight();
            info.bitsPerPixel = 32;
            m_picture.width = info.width;
            m_picture.height = info.height;
            m_picture.pixels = std::move(psd.m_picture);
            m_picture.MakeOpaque();
            ok = true;
        }
        break;
    }
    default:
        // A PNG the caller takes whole is decoded straight into a buffer of its own; whatever
        // that decode refuses (a damaged file, another format under the name, a picture too
        // large) goes the common way, which tells each apart as it always did.
        if (whole && code == kOther && ext == "PNG") {
            std::vector<BYTE> bytes;
            ok = ReadFileBytes(path, bytes) &&
                 DecodePngBuffer(bytes.data(), bytes.size(), m_picture.width, m_picture.height, *whole);
            if (!ok) m_picture = DecodedImage{};
        }
        if (!ok)
            ok = code == kJpeg ? DecodeJpegFile(path, m_picture, false)
               : code == kGif  ? DecodeGifFile(path, m_picture, false)
                               : DecodeKitFile(path, m_picture, false);
        if (ok) {
            info.width = m_picture.width;
            info.height = m_picture.height;
            info.bitsPerPixel = 32;
        }
    }
    if (!ok) {
        Forget();
        if (whole) whole->reset();
        Reads().Forget(path);
        return 0;
    }
    m_nFormat = code;
    m_info = info;
    // Only a picture the readers take whole: one past the size limit is refused by GetRect.
    int l = 0, t = 0, w = 0, h = 0;
    if (m_bStamp && FileRect(l, t, w, h)) Reads().Remember(path, m_stamp);
    return 1;
}

// A picture that cannot be read whole is refused when it is opened, as every other format is,
// rather than becoming an object whose pixels fail later. Pictures above the size limit are
// left to GetRect, which refuses them by their size.
bool CImageFile::ReadWhole(const std::string& path, const ImageInfo& info, bool tga)
{
    // A negative BMP height marks rows stored top-down.
    const std::int64_t w = info.width, h = tga || info.height >= 0 ? info.height : -std::int64_t{info.height};
    if (w <= 0 || h <= 0) return false;
    if (w > kMaxImageSide || h > kMaxImageSide) return true;
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    if (!tga) {
        if (DecodeKitFile(path, m_picture, false) && m_picture.width == width && m_picture.height == height &&
            !m_picture.pixels.empty())
            return true;
        m_picture = DecodedImage{};
        return false;
    }
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    CTgaReader reader;
    if (m_picture.Allocate(width, height) &&
        reader.ReadPixels(bytes.data(), bytes.size(), m_picture.pixels.data(), width, height))
        return true;
    // Run-length and other TGAs the plain reader leaves: the general decoder, opaque.
    if (DecodeTga(bytes.data(), bytes.size(), m_picture, false) && m_picture.width == width &&
        m_picture.height == height) {
        m_picture.MakeOpaque();
        return true;
    }
    m_picture = DecodedImage{};
    return false;
}

int CImageFile::GetRect(int& left, int& top, int& width, int& height)
{
    if (GetImageCache().GetRect(m_strPath, left, top, width, height)) return 1;
    // Another thread may have taken the cache entry since Open: then the file itself is read.
    if (m_nFormat == kNone && (!m_bFromCache || !OpenFile(m_strPath))) return 0;
    return FileRect(left, top, width, height);
}

int CImageFile::FileRect(int& left, int& top, int& width, int& height) const
{
    if (m_nFormat == kNone) return 0;
    // A negative BMP height marks rows stored top-down; the picture is as tall either way.
    std::int64_t w = m_info.width, h = m_info.height;
    if (m_nFormat == kBmp && h < 0) h = -h;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return 0;
    left = m_info.left;
    top = m_info.top;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return 1;
}

bool CImageFile::Decode(DWORD* buffer, int width, int height)
{
    int l, t, w, h;
    if (m_nFormat == kNone || !buffer) return false;
    if (!FileRect(l, t, w, h) || w != width || h != height) return false;
    // Every format keeps the picture it read whole when it was opened.
    if (m_picture.width != width || m_picture.height != height || m_picture.pixels.empty()) return false;
    std::copy(m_picture.pixels.begin(), m_picture.pixels.end(), buffer);
    return true;
}

int CImageFile::ReadPixels(DWORD* buffer, int width, int height)
{
    CImageCache& cache = GetImageCache();
    if (cache.Find(m_strPath) >= 0 && cache.CopyPixels(m_strPath, buffer, width, height)) return 1;
    if (m_nFormat == kNone && (!m_bFromCache || !OpenFile(m_strPath))) return 0;
    if (!Decode(buffer, width, height)) return 0;
    if (IsFileWatchEnabled()) cache.Add(m_strPath, buffer, width, height, m_bStamp ? &m_stamp : nullptr);
    return 1;
}

std::size_t CImageFile::Prefetch(const std::string& path)
{
    m_strPath = path;
    m_bFromCache = false;
    // The picture goes to the cache in a buffer that the object reading it takes over whole
    // (TakeDecodedAhead): the reads come one after another on the drawing thread, and a copy
    // there of every picture (with the page faults of its fresh buffer) was half of what that
    // thread did while a project of pictures was opened. A PNG is decoded into that buffer; any
    // other picture is copied into it here, on the thread that decoded it.
    std::unique_ptr<DWORD[]> pixels;
    if (!OpenFile(path, &pixels) || !m_bStamp) return 0;
    int left = 0, top = 0, width = 0, height = 0;
    if (!FileRect(left, top, width, height)) return 0;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (m_picture.width != width || m_picture.height != height) return 0;
    if (!pixels) {
        if (m_picture.pixels.size() != count) return 0;
        pixels.reset(new DWORD[count]);
        std::copy(m_picture.pixels.begin(), m_picture.pixels.end(), pixels.get());
    }
    Forget();
    GetImageCache().AddPrefetched(path, std::move(pixels), left, top, width, height, m_stamp);
    return count * sizeof(DWORD);
}

std::unique_ptr<DWORD[]> CImageFile::TakeDecodedAhead(int width, int height)
{
    return m_strPath.empty() ? nullptr : GetImageCache().TakePrefetched(m_strPath, width, height);
}

bool CImageFile::Save(const std::string& path, int left, int top, int width, int height, const DWORD* pixels)
{
    std::string ext = Upper3(path);
    if (ext == "TGA") return WriteTgaFile(path, left, top, width, height, pixels);
    if (ext == "BMP") return WriteBmpFile(path, left, top, width, height, pixels);
    if (ext == "JPG") return WriteJpegFile(path, left, top, width, height, pixels, m_nQuality);
    if (ext == "PNG") return WriteKitImage(path, left, top, width, height, pixels);
    return false;
}

int GetImageTypeFromExt(const std::string& name)
{
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    if (name.size() >= 4 && lower(name.substr(name.size() - 4)) == "wbmp") return 10;
    if (name.size() < 4 || name[name.size() - 4] != '.') return -1;
    static const struct {
        const char* ext;
        int code;
    } table[] = {{"avi", 0}, {"gif", 1}, {"tga", 2}, {"bmp", 3}, {"jpg", 4}, {"pcx", 5}, {"ico", 6},
                 {"emf", 7}, {"wmf", 7}, {"png", 8}, {"tif", 9}, {"psd", 11}};
    std::string ext = lower(name.substr(name.size() - 3));
    for (const auto& row : table)
        if (ext == row.ext) return row.code;
    return -1;
}

namespace {

// GL mask textures read their pictures through this file's readers.
const bool g_maskReaderInstalled = [] {
    SetMaskFileReader([](const std::string& path, std::vector<DWORD>& pixels, int& width, int& height) {
        CImageFile file;
        int left = 0, top = 0;
        if (!file.Open(path) || !file.GetRect(left, top, width, height) || width <= 0 || height <= 0)
            return MaskFileRead::NotOpened;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        return file.ReadPixels(pixels.data(), width, height) ? MaskFileRead::Done : MaskFileRead::NotDecoded;
    });
    return true;
}();

}  // namespace
