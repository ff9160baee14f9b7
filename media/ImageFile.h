#pragma once

// One picture file in any supported format, read or written by a short-lived object on the
// caller's stack: Open, GetRect, allocate width x height pixels, ReadPixels, Close; or Save.
// Pixels are 0xAARRGGBB, rows top to bottom. Reads go through the image cache once the file
// watcher is on.

#include "media/ImageCodecs.h"
#include "media/ImageFileWatcher.h"
#include "media/ImageReaders.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CImageFile {
public:
    enum Format { kTga = 0, kBmp = 1, kOther = 2, kJpeg = 3, kGif = 4, kPsd = 10, kNone = 12 };

    CImageFile() = default;
    ~CImageFile() = default;
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    void SetQuality(int quality);
    // 1 when the file can be read (or the cache holds it), 0 when not.
    int Open(const std::string& path);
    // 1 with the picture's rectangle; 0 when nothing is open or a side is above 4096.
    int GetRect(int& left, int& top, int& width, int& height);
    // Fills width x height pixels; the size must be the one GetRect gave. 1 on success.
    int ReadPixels(DWORD* buffer, int width, int height);
    // In place of ReadPixels: the width x height pixels (new[]) of the open file when it was
    // decoded ahead (Prefetch) and is unchanged since; null when it was not, and ReadPixels reads.
    std::unique_ptr<DWORD[]> TakeDecodedAhead(int width, int height);
    int Close() { return 1; }
    // Decodes the file now and hands the picture to the image cache for the read that follows;
    // the bytes of its pixels, 0 when it did not.
    std::size_t Prefetch(const std::string& path);
    // Writes by the path's extension: TGA (32-bit), BMP (24-bit), JPG (at the quality), PNG (with
    // alpha); any other extension writes nothing and returns false.
    bool Save(const std::string& path, int left, int top, int width, int height, const DWORD* pixels);

    int m_nFormat = kNone;
    std::string m_strPath;
    ImageInfo m_info;
    int m_nQuality = 75;

private:
    // With whole, a PNG is decoded into *whole (m_picture keeps its size only); any other
    // picture, or a PNG that decode refuses, into m_picture with *whole null.
    int OpenFile(const std::string& path, std::unique_ptr<DWORD[]>* whole = nullptr);
    int FileRect(int& left, int& top, int& width, int& height) const;
    void Forget();
    bool Decode(DWORD* buffer, int width, int height);
    // Reads a TGA or BMP picture of the header's size into m_picture; false when it cannot be
    // read whole.
    bool ReadWhole(const std::string& path, const ImageInfo& info, bool tga);

    // Formats decoded whole to learn their size keep the picture for ReadPixels.
    DecodedImage m_picture;
    bool m_bFromCache = false;  // Open was answered by the cache
    FileStamp m_stamp;          // the file's state before it was read
    bool m_bStamp = false;
};

// Whether the file is in the state (write time and size) it was in when this run last read it
// whole, within the size limit: that read answers for reading it now.
bool ReadsAsWhenLastRead(const std::string& path);

// Classifies a file name: 10 for "wbmp", 0 avi, 1 gif, 2 tga, 3 bmp, 4 jpg, 5 pcx, 6 ico,
// 7 emf and wmf, 8 png, 9 tif, 11 psd; -1 for anything else.
int GetImageTypeFromExt(const std::string& name);
