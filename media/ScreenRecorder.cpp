#include "media/ScreenRecorder.h"

#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Clock.h"
#include "platform/MultimediaTimer.h"

#include <algorithm>

namespace {

// The program's frames: the first picture of a recording takes its delay on its own frame, every
// later one through CreatePainterFromBitmap on the frame it adds.
CGraphObj* PainterFromPicture(HBITMAP bitmap, CGraphObj* last, int delay)
{
    CGraphObj* made = CreatePainterFromBitmap(bitmap, 0, last, delay);
    if (made && !last)
        if (CFrameList* frames = GetScene().GetFrameList()) {
            const int frame = made->GetStartFrame();
            if (frame >= 0 && frame < frames->GetCount()) {
                CFrameInfo info = frames->GetAt(frame)->GetInfo();
                info.delay = delay;
                frames->GetAt(frame)->SetInfo(info);
            }
        }
    return made;
}

// The tick is set, not pulsed: a pulse that comes while the thread is still taking the last
// picture would be lost, and a busy machine would then skip most ticks. The auto-reset event
// keeps one tick at most, and the thread holds the interval since its last picture.
void SetTimerEvent(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t)
{
    reinterpret_cast<CEvent*>(user)->SetEvent();
}

}  // namespace

constexpr size_t kSpareBitmaps = 2;

CScreenRecorder::CScreenRecorder() : m_converter(PainterFromPicture), m_clock(static_cast<ULONGLONG (*)()>(GetTickCount64)) {}

CScreenRecorder::~CScreenRecorder()
{
    Stop();
}

void CScreenRecorder::SetSource(int kind, const RECT& region, CAPTUREWND window, int interval, BOOL cursor)
{
    m_kind = kind;
    m_region = region;
    m_window = window;
    m_interval = std::clamp(interval, 1, 1000);
    m_cursor = cursor;
}

int CScreenRecorder::Start()
{
    if (m_stop) return 1;
    m_stop = std::make_unique<CEvent>(false, false);
    m_read = m_write = 0;
    m_filled = std::make_unique<CSemaphore>(0, kSlots);
    m_free = std::make_unique<CSemaphore>(kSlots, kSlots);
    m_slots.fill(Slot{});
    m_first = true;
    m_last = nullptr;
    SetDynHook();
    m_change = GetDynEvent();
    // The first picture is taken at once, changed or not: it is the recording's first frame.
    if (m_change) m_change->SetEvent();
    m_thread = CThread::Start([this] { return CaptureThread(); }, THREAD_PRIORITY_NORMAL);
    return 1;
}

HBITMAP CScreenRecorder::TakePicture(HBITMAP reuse) const
{
    switch (m_kind) {
    case kDesktop: return CaptureDesktopBmp(m_cursor, 0, reuse);
    case kWindow:
        if (m_window) return CreateBmp(m_window, m_cursor, reuse);
        break;
    case kRegion: return CreateBmp(m_region, m_cursor, reuse);
    default: break;
    }
    if (reuse) DeleteObject(reuse);
    return nullptr;
}

HBITMAP CScreenRecorder::TakeSpare()
{
    std::lock_guard<std::mutex> lock(m_spareLock);
    if (m_spares.empty()) return nullptr;
    HBITMAP spare = m_spares.back();
    m_spares.pop_back();
    return spare;
}

void CScreenRecorder::KeepSpare(HBITMAP bitmap)
{
    {
        std::lock_guard<std::mutex> lock(m_spareLock);
        if (m_spares.size() < kSpareBitmaps) {
            m_spares.push_back(bitmap);
            return;
        }
    }
    DeleteObject(bitmap);
}

DWORD CScreenRecorder::CaptureThread()
{
    TIMECAPS caps;
    timeGetDevCaps(&caps, sizeof(caps));
    const UINT period = std::min(std::max(caps.wPeriodMin, 1u), caps.wPeriodMax);
    timeBeginPeriod(period);
    CEvent tick(false, false);
    const UINT timer = timeSetEvent(static_cast<UINT>(m_interval) * 10, period, SetTimerEvent,
                                    reinterpret_cast<std::uintptr_t>(&tick), TIME_PERIODIC);
    // Each wait also watches the stop event, so that Stop ends the thread from any of them.
    auto waitFor = [this](CSyncObject* what) {
        CSyncObject* objects[2] = {m_stop.get(), what};
        return what && WaitForMultipleObjects(2, objects, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
    };
    const ULONGLONG spacing = static_cast<ULONGLONG>(m_interval) * 10;
    ULONGLONG lastTaken = 0;
    bool taken = false;
    while (waitFor(m_free.get()) && waitFor(m_change) && waitFor(&tick)) {
        // A tick kept while the last picture was late would come early: hold the interval.
        const ULONGLONG since = m_clock() - lastTaken;
        if (taken && since < spacing && m_stop->Lock(static_cast<DWORD>(spacing - since))) break;
        lastTaken = m_clock();
        taken = true;
        Slot& slot = m_slots[static_cast<size_t>(m_write)];
        slot.bitmap = TakePicture(TakeSpare());
        // Stamped once the picture exists: a picture showing a change is never stamped before it.
        slot.tick = m_clock();
        m_write = (m_write + 1) % kSlots;
        m_filled->Unlock();
    }
    timeKillEvent(timer);
    timeEndPeriod(period);
    return 0;
}

void CScreenRecorder::Poll()
{
    if (IsStopped()) return;
    ++m_polls;
    if (!m_filled->Lock(kPollWaitMs)) return;
    ConvertSlot(m_read);
    m_read = (m_read + 1) % kSlots;
    m_free->Unlock();
}

bool CScreenRecorder::ConvertSlot(int index)
{
    Slot& slot = m_slots[static_cast<size_t>(index)];
    if (!slot.bitmap) return false;
    const int delay = m_first ? kFirstDelay : static_cast<int>((slot.tick - m_lastTick) / 10);
    CGraphObj* made = m_converter ? m_converter(slot.bitmap, m_last, delay) : nullptr;
    KeepSpare(slot.bitmap);
    slot.bitmap = nullptr;
    if (made && (made != m_last || m_first)) {
        m_last = made;
        m_lastTick = slot.tick;
        m_first = false;
    }
    return true;
}

int CScreenRecorder::Stop()
{
    if (!m_stop) return 1;
    m_thread->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
    m_stop->SetEvent();
    if (m_change) m_change->SetEvent();
    while (m_free->Unlock()) {
    }
    m_thread.reset();  // joins
    ReleaseDynHook();
    m_change = nullptr;
    m_stop.reset();
    // What the thread took and the UI did not yet see becomes frames too, in ring order.
    for (int i = 0; i < kSlots; ++i)
        if (!ConvertSlot((m_read + i) % kSlots)) break;
    FreeSlots();
    m_filled.reset();
    m_free.reset();
    return 1;
}

void CScreenRecorder::FreeSlots()
{
    for (Slot& slot : m_slots) {
        if (slot.bitmap) DeleteObject(slot.bitmap);
        slot = Slot{};
    }
    while (HBITMAP spare = TakeSpare()) DeleteObject(spare);
}
