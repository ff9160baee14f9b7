#include "media/ImageCache.h"

#include <algorithm>

CImageCache& GetImageCache()
{
    static CImageCache cache;
    return cache;
}

int CImageCache::FindLocked(const std::string& path)
{
    FileStamp now;
    bool known = false;
    for (int i = 0; i < kEntries; ++i) {
        if (m_entries[i].name.empty() || m_entries[i].name != path) continue;
        if (!known) {
            if (!GetFileWriteTime(path, now)) return -1;
            known = true;
        }
        if (m_entries[i].stamp == now) return i;
    }
    return -1;
}

int CImageCache::Find(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return FindLocked(path);
}

int CImageCache::GetRect(const std::string& path, int& left, int& top, int& width, int& height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    int i = FindLocked(path);
    if (i < 0) return 0;
    left = m_entries[i].left;
    top = m_entries[i].top;
    width = m_entries[i].width;
    height = m_entries[i].height;
    return 1;
}

int CImageCache::CopyPixels(const std::string& path, DWORD* buffer, int width, int height)
{
    // Outside the cache's lock: the watcher keeps its own.
    WatchFile(path, GetFileWatchMainWindow());
    std::lock_guard<std::mutex> guard(m_lock);
    int i = FindLocked(path);
    if (i < 0 || !buffer) return 0;
    const CImageCacheEntry& e = m_entries[i];
    if (e.width != width || e.height != height || !e.pixels) return 0;
    std::copy(e.pixels.get(), e.pixels.get() + static_cast<std::size_t>(width) * height, buffer);
    ++m_hits;
    return 1;
}

void CImageCache::Add(const std::string& path, const DWORD* pixels, int width, int height, const FileStamp* known)
{
    if (path.empty() || !pixels || width <= 0 || height <= 0) return;
    std::size_t count = static_cast<std::size_t>(width) * height;
    std::unique_ptr<DWORD[]> copy(new DWORD[count]);
    std::copy(pixels, pixels + count, copy.get());
    FileStamp stamp;
    bool haveStamp = known ? (stamp = *known, true) : GetFileWriteTime(path, stamp);

    std::lock_guard<std::mutex> guard(m_lock);
    int slot = 0;
    for (int i = 0; i < kEntries; ++i) {
        if (m_entries[i].name.empty()) {
            slot = i;
            break;
        }
    }
    CImageCacheEntry& e = m_entries[slot];
    e.name = path;
    e.left = 0;
    e.top = 0;
    e.width = width;
    e.height = height;
    e.pixels = std::move(copy);
    if (haveStamp) e.stamp = stamp;
}

int CImageCache::GetHitCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hits;
}

std::string CImageCache::GetEntryName(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return index >= 0 && index < kEntries ? m_entries[index].name : std::string();
}

void CImageCache::ResetForTests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (CImageCacheEntry& e : m_entries) e = CImageCacheEntry{};
    m_hits = 0;
}
