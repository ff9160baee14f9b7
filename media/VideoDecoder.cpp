/*
 * Hands out video frames in two ways: GetFrame decodes one on request into a picture of its own,
 * and the ring has a thread decode ahead while NextRingPicture takes the results in order.
 * m_filled counts pictures ready to take and m_free counts slots that may be overwritten. Both
 * ways decode under m_decodeLock. StartRing must have succeeded before pictures are taken, and
 * StopRing frees the ring only after the thread and every waiting consumer have left it.
 */
#include "media/VideoDecoder.h"

#include "geometry/AffineMatrix.h"
#include "media/VideoPicture.h"
#include "paint/FillRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

CVideoDecoder::~CVideoDecoder() { StopRing(); }

// Ring slots come from calloc, so they must go back through free, not delete.
void CVideoDecoder::FreePicture::operator()(DWORD* p) const { std::free(p); }

void CVideoDecoder::Close()
{
    m_picture.clear();
    m_picture.shrink_to_fit();
}

SIZE CVideoDecoder::GetTextureSize() const { return VideoTextureSize(m_size.cx, m_size.cy); }

void CVideoDecoder::SetMaskShape(const CShapeSet& shape, const RECT& rect)
{
    m_maskShape.Assign(shape);
    m_maskRect = rect;
    m_haveMaskShape = true;
    // Dropping the old mask is what makes BuildMask work again; it returns early while one exists.
    m_mask.reset();
}

void CVideoDecoder::BuildMask()
{
    if (m_mask || !m_haveMaskShape) return;
    const int rw = m_maskRect.right - m_maskRect.left, rh = m_maskRect.bottom - m_maskRect.top;
    // No mask is made while a size is unknown, and a later call tries again.
    if (rw <= 0 || rh <= 0 || m_size.cx <= 0 || m_size.cy <= 0) return;
    // The outline is in project units over the object's rectangle; the mask is over the video.
    const float sx = static_cast<float>(m_size.cx) / static_cast<float>(rw);
    const float sy = static_cast<float>(m_size.cy) / static_cast<float>(rh);
    CShapeSet scaled;
    scaled.Assign(m_maskShape);
    CAffineMatrix m;
    m.SetScale(CFPoint(sx, sy));
    scaled.Transform(m);
    RECT r;
    // Rounded to the nearest pixel. With a rectangle from 10 to 170 and a video 320 wide, sx is 2,
    // left is 20 and right is 340; right comes from left plus the video's width, so rounding
    // cannot alter the mask's size.
    r.left = static_cast<LONG>(std::floor(static_cast<float>(m_maskRect.left) * sx + 0.5f));
    r.top = static_cast<LONG>(std::floor(static_cast<float>(m_maskRect.top) * sy + 0.5f));
    r.right = r.left + m_size.cx;
    r.bottom = r.top + m_size.cy;
    m_mask = CreateShapeMask(scaled, r, 0, std::string(), 1.0f);
}

// The picture stays the decoder's: the next GetFrame overwrites it and Close releases it. index
// counts from m_startFrame.
const DWORD* CVideoDecoder::GetFrame(int index)
{
    std::lock_guard<std::mutex> lock(m_decodeLock);
    if (m_frameCount <= 0) return nullptr;
    const SIZE t = GetTextureSize();
    const std::size_t n = static_cast<std::size_t>(t.cx) * static_cast<std::size_t>(t.cy);
    if (m_picture.size() != n) m_picture.assign(n, 0);
    if (!DecodeFrame(index + m_startFrame, m_picture.data())) return nullptr;
    return m_picture.data();
}

bool CVideoDecoder::DecodeNext(DWORD* picture)
{
    std::lock_guard<std::mutex> lock(m_decodeLock);
    // The frame number moves on even when decoding fails, so one bad frame does not hold up the
    // ring.
    return DecodeFrame(m_nextFrame++, picture);
}

int CVideoDecoder::StartRing(const std::string& name, int firstFrame)
{
    StopRing();
    if (!Open(name, 1) || m_frameCount <= 0) return 0;
    m_nextFrame = m_startFrame + firstFrame;
    // A one-frame movie still needs two slots: one handed out, one being filled.
    const int size = std::clamp(m_frameCount, 2, kMaxRing);
    const SIZE t = GetTextureSize();
    const std::size_t n = static_cast<std::size_t>(t.cx) * static_cast<std::size_t>(t.cy);
    m_ring.clear();
    for (int i = 0; i < size; ++i) {
        m_ring.emplace_back(static_cast<DWORD*>(std::calloc(n, sizeof(DWORD))));
        if (!m_ring.back()) {
            m_ring.clear();
            return 0;
        }
    }
    // All slots but the last are filled before the thread starts. With 5 slots, 0 to 3 are ready,
    // reading starts at 0, writing at 4, m_filled is 4 and m_free is 0.
    for (int i = 0; i < size - 1; ++i) DecodeNext(m_ring[static_cast<std::size_t>(i)].get());
    m_readIndex = 0;
    m_writeIndex = size - 1;
    m_filled = std::make_unique<CSemaphore>(size - 1, size - 1);
    m_free = std::make_unique<CSemaphore>(0, size - 1);
    m_stop = std::make_unique<CEvent>(false, true);
    {
        std::lock_guard<std::mutex> lock(m_consumerLock);
        m_consumers = 0;
    }
    // Started last, because RingLoop uses the slots, both semaphores and the stop event at once.
    m_thread = CThread::Start([this] { return RingLoop(); });
    return 1;
}

DWORD CVideoDecoder::RingLoop()
{
    CSyncObject* const waits[2] = {m_stop.get(), m_free.get()};
    const int size = static_cast<int>(m_ring.size());
    for (;;) {
        // Anything but a free slot ends the loop, a failed wait included.
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;
        DecodeNext(m_ring[static_cast<std::size_t>(m_writeIndex)].get());
        m_writeIndex = (m_writeIndex + 1) % size;
        m_filled->Unlock(1);
    }
    return 0;
}

const DWORD* CVideoDecoder::NextRingPicture()
{
    {
        std::lock_guard<std::mutex> lock(m_consumerLock);
        // Test and count share one lock: either StopRing sees this consumer and waits for it, or
        // the consumer sees no thread and leaves.
        if (!m_thread) return nullptr;
        ++m_consumers;
    }
    const DWORD* picture = nullptr;
    CSyncObject* const waits[2] = {m_stop.get(), m_filled.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        const int size = static_cast<int>(m_ring.size());
        picture = m_ring[static_cast<std::size_t>(m_readIndex)].get();
        m_readIndex = (m_readIndex + 1) % size;
        // This lets the thread write the slot before the one returned. In a 5-slot ring the first
        // call returns slot 0 and frees 4, the second returns 1 and frees 0, so a picture stays
        // intact until the next call.
        m_free->Unlock(1);
    }
    std::lock_guard<std::mutex> lock(m_consumerLock);
    --m_consumers;
    m_consumerGone.notify_all();
    return picture;
}

void CVideoDecoder::StopRing()
{
    std::unique_ptr<CThread> thread;
    {
        std::lock_guard<std::mutex> lock(m_consumerLock);
        if (!m_thread) return;
        // Taking the thread out under the lock turns new consumers away and makes a second
        // StopRing return at once.
        thread = std::move(m_thread);
    }
    // The event stays set: the decode thread and any consumer waiting for a picture both wake.
    m_stop->SetEvent();
    thread->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
    thread.reset();  // waits for the decode thread to end
    {
        std::unique_lock<std::mutex> lock(m_consumerLock);
        // Consumers still use the event and semaphores after waking, so these can be destroyed
        // only when the count is 0.
        m_consumerGone.wait(lock, [this] { return m_consumers == 0; });
    }
    m_filled.reset();
    m_free.reset();
    m_stop.reset();
    // Pictures handed out earlier are freed here and must not be used afterwards.
    m_ring.clear();
    m_ring.shrink_to_fit();
}
