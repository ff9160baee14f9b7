#pragma once

// The five pictures read most recently, so that a file that several objects or renderings use is
// decoded once while it is unchanged. An entry is valid for a path while the file keeps the
// last-write time (to the nanosecond) and size it had when the entry was stored. One lock
// guards the entries: the painter previews read pictures on their own threads.

#include "media/ImageFileWatcher.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Which picture an entry holds, where, and the file's state when it was decoded.
struct CCachedPicture {
    FileStamp stamp;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string name;  // empty: the entry is free
};

struct CImageCacheEntry : CCachedPicture {
    std::vector<DWORD> pixels;  // width x height; empty in a free entry
};

// A picture decoded ahead of its read, in a buffer of its own (new[]) that the read takes over.
struct CPrefetchedPicture : CCachedPicture {
    std::unique_ptr<DWORD[]> pixels;  // width x height
};

class CImageCache {
public:
    static constexpr int kEntries = 5;

    // Index of the valid entry for the path, or -1.
    int Find(const std::string& path);
    int GetRect(const std::string& path, int& left, int& top, int& width, int& height);
    // Registers the file with the watcher, then copies the entry's pixels; 0 when there is no valid
    // entry or its size is not width x height.
    int CopyPixels(const std::string& path, DWORD* buffer, int width, int height);
    // The file's state is read now unless the caller read it before decoding (stamp), which keeps
    // a file rewritten during the decode from being cached under its new time.
    void Add(const std::string& path, const DWORD* pixels, int width, int height, const FileStamp* stamp = nullptr);
    // A picture decoded ahead of the read that will ask for it (the pictures of a many-file drop
    // are decoded on the frame pool first): `pixels` holds width x height. It is found like an
    // entry until it is taken over or its pixels are copied once, then let go: the read keeps
    // them (a dropped picture's object holds its pixels), and a dozen pictures dropped would
    // otherwise leave the last five in the cache as well.
    void AddPrefetched(const std::string& path, std::unique_ptr<DWORD[]> pixels, int left, int top, int width,
                       int height, const FileStamp& stamp);
    // Registers the file with the watcher, then hands over the pixels of a picture decoded ahead
    // for the path while the file is as it was decoded and the picture is width x height; null
    // otherwise (a picture of the recent five is never handed over: others may read it again).
    std::unique_ptr<DWORD[]> TakePrefetched(const std::string& path, int width, int height);
    // Lets go of the pictures decoded ahead that nobody asked for: all of them, or those of a path.
    void DropPrefetched();
    void DropPrefetched(const std::string& path);
    int GetPrefetchedCount();

    // A pass that reads many pictures once each (the thumbnails of every frame of a project just
    // opened) keeps a copy only of a file it reads twice running (a picture that several objects
    // show): the others stay in the objects that read them, and five copies beside those only
    // held memory. Reads are watched as ever; passes may nest.
    void BeginPass();
    void EndPass();

    // Tests: the number of reads served from the cache, the name held by an entry, and a reset.
    int GetHitCount();
    std::string GetEntryName(int index);
    void ResetForTests();

private:
    // Index of the valid entry for the path: 0 .. kEntries - 1 for the recent pictures, kEntries
    // and above for the ones decoded ahead; -1 for none.
    int FindLocked(const std::string& path);
    void StoreLocked(CImageCacheEntry entry);

    std::mutex m_lock;
    CImageCacheEntry m_entries[kEntries];
    std::vector<CPrefetchedPicture> m_prefetched;
    int m_hits = 0;
    std::atomic<int> m_passes{0};
    std::string m_passRead;  // the pass's last picture not kept
};

CImageCache& GetImageCache();

// A pass of the image cache (BeginPass) for the life of the scope.
class CImageCachePass {
public:
    CImageCachePass() { GetImageCache().BeginPass(); }
    ~CImageCachePass() { GetImageCache().EndPass(); }
    CImageCachePass(const CImageCachePass&) = delete;
    CImageCachePass& operator=(const CImageCachePass&) = delete;
};
