#include "platform/WaveDevice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

std::mutex g_namesLock;
std::string g_playbackName;
std::string g_captureName;

std::mutex g_factoryLock;
std::function<std::unique_ptr<CWaveIn>()> g_factory;

// Frames a device may run ahead of the steady clock. A real device blocks on its own buffer
// (200 ms) long before this; a device without a clock is held to it.
constexpr long kLeadMs = 250;
// Frames moved per call, so that pacing and stopping stay responsive.
constexpr snd_pcm_uframes_t kChunkFrames = 1024;

snd_pcm_format_t AlsaFormat(WORD bits)
{
    switch (bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
    }
}

// Opens the device for the format; on failure `why` (when given) takes the reason.
snd_pcm_t* OpenDevice(const std::string& name, snd_pcm_stream_t stream, const WAVEFORMATEX& format,
                      std::string* why = nullptr)
{
    snd_lib_error_set_handler(SilentAlsaErrors);
    const snd_pcm_format_t alsaFormat = AlsaFormat(format.wBitsPerSample);
    if (format.wFormatTag != WAVE_FORMAT_PCM || alsaFormat == SND_PCM_FORMAT_UNKNOWN || format.nChannels == 0 ||
        format.nSamplesPerSec == 0 ||
        format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) {
        if (why) *why = "not a PCM format it can take";
        return nullptr;
    }
    snd_pcm_t* device = nullptr;
    if (const int error = snd_pcm_open(&device, name.empty() ? "default" : name.c_str(), stream, 0); error < 0) {
        if (why) *why = snd_strerror(error);
        return nullptr;
    }
    if (const int error = snd_pcm_set_params(device, alsaFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                                             format.nSamplesPerSec, 1, 200000);
        error < 0) {
        if (why) *why = std::string("the format is refused: ") + snd_strerror(error);
        snd_pcm_close(device);
        return nullptr;
    }
    return device;
}

// Frames the steady clock allows since start.
std::int64_t ClockFrames(Clock::time_point start, Clock::time_point now, DWORD rate)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - start).count();
    return us * static_cast<std::int64_t>(rate) / 1000000;
}

Clock::duration FramesToDuration(std::int64_t frames, DWORD rate)
{
    return std::chrono::microseconds(frames * 1000000 / static_cast<std::int64_t>(rate) + 1);
}

}  // namespace

void SetWaveDeviceNames(const std::string& playback, const std::string& capture)
{
    std::lock_guard guard(g_namesLock);
    g_playbackName = playback;
    g_captureName = capture;
}

std::string GetWavePlaybackDeviceName()
{
    std::lock_guard guard(g_namesLock);
    return g_playbackName.empty() ? "default" : g_playbackName;
}

std::string GetWaveCaptureDeviceName()
{
    std::lock_guard guard(g_namesLock);
    return g_captureName.empty() ? "default" : g_captureName;
}

namespace {

// Whether the device opens at all, without waiting for it when it is busy; on failure `why`
// (when given) takes the reason.
bool DeviceOpens(const std::string& name, snd_pcm_stream_t stream, std::string* why = nullptr)
{
    snd_lib_error_set_handler(SilentAlsaErrors);
    snd_pcm_t* device = nullptr;
    if (const int error = snd_pcm_open(&device, name.c_str(), stream, SND_PCM_NONBLOCK); error < 0) {
        if (why) *why = snd_strerror(error);
        return false;
    }
    snd_pcm_close(device);
    return true;
}

}  // namespace

bool WavePlaybackDeviceExists()
{
    return DeviceOpens(GetWavePlaybackDeviceName(), SND_PCM_STREAM_PLAYBACK);
}

// ---------------------------------------------------------------------------------------------
// Wave out

struct CWaveOut::Impl {
    struct Buffer {
        const BYTE* data;
        DWORD bytes;
        std::uintptr_t tag;
        DWORD done = 0;         // bytes handed to ALSA
        std::int64_t endFrame;  // the frame count the device has played once this one is played
    };

    snd_pcm_t* device = nullptr;
    WAVEFORMATEX format;
    DoneProc doneProc;
    std::thread thread;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<Buffer> queue;    // not yet written in full
    std::deque<Buffer> playing;  // written, waiting to be played
    bool stop = false;
    bool paused = false;
    bool busy = false;  // the thread is inside ALSA or the done report
    std::thread::id threadId;
    std::int64_t given = 0;    // frames the caller has handed over since the clock started
    std::int64_t written = 0;  // of those, frames handed to ALSA
    Clock::time_point clockStart;
    Clock::time_point pausedAt;
    // What ALSA last said it had played (written less its delay), and when. A sound card plays
    // what it holds a while after it was written; a device without a clock takes it at once.
    std::int64_t heardFrames = 0;
    Clock::time_point heardAt;

    Clock::time_point ClockNowLocked(Clock::time_point now) const { return paused ? pausedAt : now; }

    // Frames played by now. Like a sound card's hardware pointer, the count runs on from what
    // ALSA last said whether or not this thread has been scheduled since to pass more frames
    // on: a starved thread makes the sound late, never the position. It never runs ahead of
    // the steady clock, which paces a device without one, and stops only where the frames the
    // caller handed over run out.
    std::int64_t PlayedLocked(Clock::time_point now) const
    {
        const Clock::time_point at = ClockNowLocked(now);
        const std::int64_t heard = heardFrames + ClockFrames(heardAt, std::max(at, heardAt), format.nSamplesPerSec);
        return std::min({given, heard, ClockFrames(clockStart, at, format.nSamplesPerSec)});
    }

    // When PlayedLocked reaches the frame count, the device running.
    Clock::time_point PlayedByLocked(std::int64_t frames) const
    {
        const DWORD rate = format.nSamplesPerSec;
        return std::max(clockStart + FramesToDuration(frames, rate),
                        heardAt + FramesToDuration(std::max<std::int64_t>(frames - heardFrames, 0), rate));
    }

    void HeardLocked(std::int64_t frames, Clock::time_point at)
    {
        heardFrames = std::max<std::int64_t>(frames, 0);
        heardAt = at;
    }

    // A device that ran dry stood still meanwhile: its clock takes up again at what it had
    // played, rather than counting the gap as sound.
    void TakeUpAfterUnderrunLocked(Clock::time_point now)
    {
        const Clock::time_point at = ClockNowLocked(now);
        if (PlayedLocked(now) < given) return;
        clockStart = at - std::chrono::microseconds(given * 1000000 / static_cast<std::int64_t>(format.nSamplesPerSec));
        HeardLocked(given, at);
    }

    void Run()
    {
        std::unique_lock guard(lock);
        const std::int64_t lead = static_cast<std::int64_t>(format.nSamplesPerSec) * kLeadMs / 1000;
        while (!stop) {
            const Clock::time_point now = Clock::now();
            // Report what has been played, once ALSA has all of it.
            if (!playing.empty() && !paused && PlayedLocked(now) >= playing.front().endFrame) {
                const std::uintptr_t tag = playing.front().tag;
                playing.pop_front();
                busy = true;
                guard.unlock();
                if (doneProc) doneProc(tag);
                guard.lock();
                busy = false;
                wake.notify_all();
                continue;
            }
            Clock::time_point until = Clock::time_point::max();
            if (!playing.empty() && !paused)
                until = PlayedByLocked(playing.front().endFrame);
            if (!queue.empty() && !paused) {
                Buffer& buffer = queue.front();
                const std::int64_t allowed = ClockFrames(clockStart, now, format.nSamplesPerSec) + lead;
                const snd_pcm_uframes_t frames =
                    std::min<snd_pcm_uframes_t>(kChunkFrames, (buffer.bytes - buffer.done) / format.nBlockAlign);
                if (frames == 0) {
                    playing.push_back(buffer);
                    queue.pop_front();
                    continue;
                }
                if (written + static_cast<std::int64_t>(frames) <= allowed) {
                    busy = true;
                    const BYTE* from = buffer.data + buffer.done;
                    guard.unlock();
                    snd_pcm_sframes_t n = snd_pcm_writei(device, from, frames);
                    if (n < 0) n = snd_pcm_recover(device, static_cast<int>(n), 1) < 0 ? -1 : 0;
                    snd_pcm_sframes_t delay = 0;
                    if (n >= 0 && snd_pcm_delay(device, &delay) < 0) delay = 0;
                    const Clock::time_point asked = Clock::now();
                    guard.lock();
                    busy = false;
                    wake.notify_all();
                    if (n < 0) {
                        // The device is gone: what is queued is dropped as played.
                        for (Buffer& b : queue) b.endFrame = std::min(b.endFrame, written);
                        playing.insert(playing.end(), queue.begin(), queue.end());
                        queue.clear();
                        continue;
                    }
                    if (queue.empty() || stop) continue;  // reset meanwhile
                    written += n;
                    HeardLocked(written - std::max<snd_pcm_sframes_t>(delay, 0), asked);
                    queue.front().done += static_cast<DWORD>(n) * format.nBlockAlign;
                    continue;
                }
                until = std::min(until, clockStart + FramesToDuration(written + frames - lead, format.nSamplesPerSec));
            }
            if (until == Clock::time_point::max()) wake.wait(guard);
            else wake.wait_until(guard, until);
        }
    }

    void ResetLocked(std::unique_lock<std::mutex>& guard)
    {
        queue.clear();
        playing.clear();
        if (std::this_thread::get_id() != threadId) wake.wait(guard, [this] { return !busy; });
        if (device && !busy) {
            snd_pcm_drop(device);
            snd_pcm_prepare(device);
        }
        given = 0;
        written = 0;
        clockStart = Clock::now();
        pausedAt = clockStart;
        HeardLocked(0, clockStart);
        wake.notify_all();
    }
};

CWaveOut::CWaveOut() : m_impl(std::make_unique<Impl>()) {}

CWaveOut::~CWaveOut()
{
    Close();
}

bool CWaveOut::Open(const WAVEFORMATEX& format, DoneProc done)
{
    Close();
    snd_pcm_t* device = OpenDevice(GetWavePlaybackDeviceName(), SND_PCM_STREAM_PLAYBACK, format);
    if (!device) return false;
    Impl& d = *m_impl;
    d.device = device;
    d.format = format;
    d.doneProc = std::move(done);
    d.stop = false;
    d.paused = false;
    d.given = d.written = 0;
    d.clockStart = d.pausedAt = Clock::now();
    d.HeardLocked(0, d.clockStart);
    d.thread = std::thread([&d] { d.Run(); });
    d.threadId = d.thread.get_id();
    return true;
}

bool CWaveOut::Write(const BYTE* data, DWORD bytes, std::uintptr_t tag)
{
    Impl& d = *m_impl;
    std::lock_guard guard(d.lock);
    if (!d.device) return false;
    const DWORD whole = bytes - bytes % d.format.nBlockAlign;
    d.TakeUpAfterUnderrunLocked(Clock::now());
    d.given += whole / d.format.nBlockAlign;
    d.queue.push_back({data, whole, tag, 0, d.given});
    d.wake.notify_all();
    return true;
}

void CWaveOut::Pause()
{
    Impl& d = *m_impl;
    std::lock_guard guard(d.lock);
    if (d.paused) return;
    d.paused = true;
    d.pausedAt = Clock::now();
}

void CWaveOut::Restart()
{
    Impl& d = *m_impl;
    std::lock_guard guard(d.lock);
    if (!d.paused) return;
    d.paused = false;
    const Clock::duration stood = Clock::now() - d.pausedAt;
    d.clockStart += stood;
    d.heardAt += stood;
    d.wake.notify_all();
}

void CWaveOut::Reset()
{
    Impl& d = *m_impl;
    std::unique_lock guard(d.lock);
    if (d.device) d.ResetLocked(guard);
}

void CWaveOut::Close()
{
    Impl& d = *m_impl;
    {
        std::unique_lock guard(d.lock);
        if (!d.device) return;
        d.ResetLocked(guard);
        d.stop = true;
        d.wake.notify_all();
    }
    if (d.thread.joinable()) {
        if (std::this_thread::get_id() == d.threadId) d.thread.detach();
        else d.thread.join();
    }
    std::lock_guard guard(d.lock);
    snd_pcm_close(d.device);
    d.device = nullptr;
    d.doneProc = nullptr;
}

bool CWaveOut::IsOpen() const
{
    std::lock_guard guard(m_impl->lock);
    return m_impl->device != nullptr;
}

ULONGLONG CWaveOut::GetPositionMs() const
{
    const Impl& d = *m_impl;
    std::lock_guard guard(d.lock);
    if (!d.device) return 0;
    const std::uint64_t frames = static_cast<std::uint64_t>(std::max<std::int64_t>(d.PlayedLocked(Clock::now()), 0));
    const std::uint64_t rate = d.format.nSamplesPerSec;
    return (frames * 1000 + rate / 2) / rate;
}

// ---------------------------------------------------------------------------------------------
// Wave in

namespace {

class CAlsaWaveIn : public CWaveIn {
public:
    ~CAlsaWaveIn() override { Close(); }

    bool Exists() override { return DeviceOpens(GetWaveCaptureDeviceName(), SND_PCM_STREAM_CAPTURE, &m_lastError); }

    bool Open(const WAVEFORMATEX& format, DoneProc done) override
    {
        Close();
        snd_pcm_t* device = OpenDevice(GetWaveCaptureDeviceName(), SND_PCM_STREAM_CAPTURE, format, &m_lastError);
        if (!device) return false;
        std::lock_guard guard(m_lock);
        m_device = device;
        m_format = format;
        m_done = std::move(done);
        m_stop = false;
        m_started = false;
        m_thread = std::thread([this] { Run(); });
        m_threadId = m_thread.get_id();
        return true;
    }

    std::string GetOpenError() const override { return m_lastError; }

    bool AddBuffer(BYTE* data, DWORD bytes) override
    {
        std::lock_guard guard(m_lock);
        if (!m_device || m_stop) return false;
        m_queue.push_back({data, bytes - bytes % m_format.nBlockAlign, 0});
        m_wake.notify_all();
        return true;
    }

    bool Start() override
    {
        std::lock_guard guard(m_lock);
        if (!m_device) return false;
        if (snd_pcm_start(m_device) < 0 && snd_pcm_state(m_device) != SND_PCM_STATE_RUNNING) {
            // Some plugins start on their first read instead.
            snd_pcm_prepare(m_device);
        }
        m_started = true;
        m_captured = 0;
        m_clockStart = Clock::now();
        m_wake.notify_all();
        return true;
    }

    void Reset() override
    {
        {
            std::unique_lock guard(m_lock);
            if (!m_device) return;
            m_stop = true;
            m_queue.clear();
            m_wake.notify_all();
        }
        if (m_thread.joinable() && std::this_thread::get_id() != m_threadId) m_thread.join();
    }

    void Close() override
    {
        Reset();
        if (m_thread.joinable()) {
            if (std::this_thread::get_id() == m_threadId) m_thread.detach();
            else m_thread.join();
        }
        std::lock_guard guard(m_lock);
        if (m_device) snd_pcm_close(m_device);
        m_device = nullptr;
        m_done = nullptr;
    }

private:
    struct Buffer {
        BYTE* data;
        DWORD bytes;
        DWORD filled;
    };

    void Run()
    {
        std::unique_lock guard(m_lock);
        while (!m_stop) {
            if (!m_started || m_queue.empty()) {
                m_wake.wait(guard);
                continue;
            }
            Buffer& buffer = m_queue.front();
            const snd_pcm_uframes_t frames =
                std::min<snd_pcm_uframes_t>(kChunkFrames, (buffer.bytes - buffer.filled) / m_format.nBlockAlign);
            if (frames == 0) {
                const Buffer full = buffer;
                m_queue.pop_front();
                guard.unlock();
                if (m_done) m_done(full.data, full.bytes);
                guard.lock();
                continue;
            }
            // A device without a clock gives sound at once: take no more than time has brought.
            const Clock::time_point now = Clock::now();
            const std::int64_t allowed = ClockFrames(m_clockStart, now, m_format.nSamplesPerSec);
            if (m_captured + static_cast<std::int64_t>(frames) > allowed) {
                m_wake.wait_until(guard, m_clockStart + FramesToDuration(m_captured + frames, m_format.nSamplesPerSec));
                continue;
            }
            BYTE* into = buffer.data + buffer.filled;
            guard.unlock();
            snd_pcm_sframes_t n = snd_pcm_readi(m_device, into, frames);
            if (n < 0) n = snd_pcm_recover(m_device, static_cast<int>(n), 1) < 0 ? -1 : 0;
            guard.lock();
            if (n < 0) break;  // the device is gone
            if (m_stop || m_queue.empty()) continue;
            m_captured += n;
            m_queue.front().filled += static_cast<DWORD>(n) * m_format.nBlockAlign;
        }
        if (m_device) snd_pcm_drop(m_device);
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    snd_pcm_t* m_device = nullptr;
    WAVEFORMATEX m_format;
    DoneProc m_done;
    std::deque<Buffer> m_queue;
    std::thread m_thread;
    std::thread::id m_threadId;
    bool m_stop = false;
    bool m_started = false;
    std::int64_t m_captured = 0;
    Clock::time_point m_clockStart;
    std::string m_lastError;
};

}  // namespace

std::unique_ptr<CWaveIn> CreateWaveIn()
{
    {
        std::lock_guard guard(g_factoryLock);
        if (g_factory) return g_factory();
    }
    return std::make_unique<CAlsaWaveIn>();
}

void SetWaveInFactoryForTest(std::function<std::unique_ptr<CWaveIn>()> factory)
{
    std::lock_guard guard(g_factoryLock);
    g_factory = std::move(factory);
}
