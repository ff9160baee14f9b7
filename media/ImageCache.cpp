/*
 * Keeps decoded pictures in memory by path and checks each match against the file's present stamp,
 * so a rewritten file no longer matches. Lookups go through FindLocked, whose index spans two
 * stores: the fixed entries, which Add fills and reads copy from, and the pictures decoded ahead,
 * which AddPrefetched fills and a successful read removes. The Locked methods expect m_lock to be
 * held. That mutex is not recursive, so a method holding it must not call one that takes it.
 */
#include "media/ImageCache.h"

#include <algorithm>

CImageCache& GetImageCache()
{
    // Built on the first call; the language makes that safe even when several threads arrive at
    // once.
    static CImageCache cache;
    return cache;
}

// The stamp is read from disk at the first name match and then reused, so a path with no entry
// costs no file access. A stale match does not end the search, because another entry of the same
// name may be current. The two stores share one index: 7 means m_prefetched[2]. It holds only
// under the lock, since an erase shifts the pictures behind it.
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
    for (std::size_t j = 0; j < m_prefetched.size(); ++j) {
        if (m_prefetched[j].name != path) continue;
        if (!known) {
            if (!GetFileWriteTime(path, now)) return -1;
            known = true;
        }
        if (m_prefetched[j].stamp == now) return kEntries + static_cast<int>(j);
    }
    return -1;
}

// The search for a free entry has to stay the same as the one in Add, which picks the stamp from
// the slot it expects to be filled here.
void CImageCache::StoreLocked(CImageCacheEntry entry)
{
    int slot = 0;
    for (int i = 0; i < kEntries; ++i) {
        if (m_entries[i].name.empty()) {
            slot = i;
            break;
        }
    }
    m_entries[slot] = std::move(entry);
}

int CImageCache::Find(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return FindLocked(path);
}

// The outputs are written only when 1 is returned. Pictures stored by Add report 0 for left and
// top, as Add sets neither.
int CImageCache::GetRect(const std::string& path, int& left, int& top, int& width, int& height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int i = FindLocked(path);
    if (i < 0) return 0;
    const CCachedPicture& e = i < kEntries ? static_cast<const CCachedPicture&>(m_entries[i])
                                           : m_prefetched[static_cast<std::size_t>(i - kEntries)];
    left = e.left;
    top = e.top;
    width = e.width;
    height = e.height;
    return 1;
}

int CImageCache::CopyPixels(const std::string& path, DWORD* buffer, int width, int height)
{
    // Outside the cache's lock: the watcher keeps its own.
    WatchFile(path, GetFileWatchMainWindow());
    std::lock_guard<std::mutex> guard(m_lock);
    const int i = FindLocked(path);
    if (i < 0 || !buffer) return 0;
    // Widened before the multiplication so that the product is not formed in int. The buffer needs
    // room for this many pixels, rows packed without gaps.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (i < kEntries) {
        const CImageCacheEntry& e = m_entries[i];
        if (e.width != width || e.height != height || e.pixels.size() != count) return 0;
        std::copy(e.pixels.begin(), e.pixels.end(), buffer);
        ++m_hits;
        return 1;
    }
    // Served once, a picture decoded ahead goes: it was decoded for the one read that has now
    // copied it.
    const auto at = m_prefetched.begin() + (i - kEntries);
    if (at->width != width || at->height != height || !at->pixels) return 0;
    std::copy(at->pixels.get(), at->pixels.get() + count, buffer);
    ++m_hits;
    m_prefetched.erase(at);
    return 1;
}

std::unique_ptr<DWORD[]> CImageCache::TakePrefetched(const std::string& path, int width, int height)
{
    // Outside the cache's lock: the watcher keeps its own.
    WatchFile(path, GetFileWatchMainWindow());
    std::lock_guard<std::mutex> guard(m_lock);
    const int i = FindLocked(path);
    // Turns away both -1 and the recent entries, 0 to 4.
    if (i < kEntries) return nullptr;
    const auto at = m_prefetched.begin() + (i - kEntries);
    // On a size mismatch the picture stays in the list, for a later read or DropPrefetched.
    if (at->width != width || at->height != height || !at->pixels) return nullptr;
    std::unique_ptr<DWORD[]> pixels = std::move(at->pixels);
    ++m_hits;
    m_prefetched.erase(at);
    return pixels;
}

void CImageCache::AddPrefetched(const std::string& path, std::unique_ptr<DWORD[]> pixels, int left, int top, int width,
                                int height, const FileStamp& stamp)
{
    // The buffer's length cannot be checked here, yet CopyPixels will read width x height pixels
    // from it. A refused buffer is freed with the argument.
    if (path.empty() || width <= 0 || height <= 0 || !pixels) return;
    CPrefetchedPicture e;
    e.stamp = stamp;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.name = path;
    e.pixels = std::move(pixels);
    std::lock_guard<std::mutex> guard(m_lock);
    m_prefetched.push_back(std::move(e));
}

void CImageCache::DropPrefetched()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_prefetched.clear();
    // Clearing frees the pictures but not the list's own storage; this asks for that back too.
    m_prefetched.shrink_to_fit();
}

void CImageCache::DropPrefetched(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_prefetched, [&](const CPrefetchedPicture& e) { return e.name == path; });
}

int CImageCache::GetPrefetchedCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_prefetched.size());
}

void CImageCache::Add(const std::string& path, const DWORD* pixels, int width, int height, const FileStamp* known)
{
    if (path.empty() || !pixels || width <= 0 || height <= 0) return;
    // A picture read from disk is watched from its first read on, so that a change to the file
    // reaches whatever shows it, not only what a later cache hit showed. Outside the cache's
    // lock: the watcher keeps its own.
    WatchFile(path, GetFileWatchMainWindow());
    // With reads A, B, B, A in a pass, A and B are first only remembered, the second B is stored,
    // and the last A is only remembered again because B came between. The guard's scope ends
    // before the lock is taken again below.
    if (m_passes > 0) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_passRead != path) {
            m_passRead = path;
            return;
        }
    }
    std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<DWORD> copy(pixels, pixels + count);
    FileStamp stamp;
    // The comma expression copies the caller's stamp and yields true, so the file is queried only
    // when no stamp was given.
    bool haveStamp = known ? (stamp = *known, true) : GetFileWriteTime(path, stamp);

    CImageCacheEntry e;
    e.name = path;
    e.width = width;
    e.height = height;
    e.pixels = std::move(copy);
    std::lock_guard<std::mutex> guard(m_lock);
    // Without a stamp the slot keeps the one it had, as it always did.
    int slot = 0;
    for (int i = 0; i < kEntries; ++i) {
        if (m_entries[i].name.empty()) {
            slot = i;
            break;
        }
    }
    e.stamp = haveStamp ? stamp : m_entries[slot].stamp;
    StoreLocked(std::move(e));
}

void CImageCache::BeginPass()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the outermost pass forgets the last path; a nested one carries on with it.
    if (m_passes++ == 0) m_passRead.clear();
}

void CImageCache::EndPass()
{
    std::lock_guard<std::mutex> guard(m_lock);
    --m_passes;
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
    m_prefetched.clear();
    m_hits = 0;
    // Must not run while a CImageCachePass is alive: its EndPass would take the count to -1, and
    // the next pass would then count as none.
    m_passes = 0;
    m_passRead.clear();
}
