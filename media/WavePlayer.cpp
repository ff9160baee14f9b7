/*
 * Streams a wave file to the sound device through a ring of buffers. Play opens file and device,
 * queues the whole ring while the device is paused, then lets it run. From then on each finished
 * buffer brings a call to OnDone, which has FillLocked read the next piece and queue it again, so
 * playback feeds itself until Stop. m_lock guards the state shared by the caller's thread and the
 * device's, and the methods ending in Locked expect it to be held.
 */
#include "media/WavePlayer.h"

#include "platform/Messages.h"
#include "platform/Sound.h"

#include <algorithm>
#include <cstring>

namespace {

// The tag of a buffer that holds the last bytes of the sound.
constexpr std::uintptr_t kEndOfSound = 0x100;

}  // namespace

CWavePlayer::CWavePlayer() = default;

CWavePlayer::~CWavePlayer()
{
    Stop();
}

int CWavePlayer::Play(const std::string& path, float startSeconds)
{
    Stop();
    m_startOffset = 0;
    auto reader = std::make_unique<CWaveFileReader>();
    if (reader->Open(path) != CWaveFileReader::kOk) return 0;
    const WAVEFORMATEX format = reader->GetFormat();
    const DWORD bytesPerSecond = format.nSamplesPerSec * format.nChannels * format.wBitsPerSample / 8;
    // A negative start counts as 0. The product is a double because a large start could exceed a
    // DWORD, and converting such a value is undefined, hence the cap below.
    const double offset = static_cast<double>(bytesPerSecond) * std::max(0.0f, startSeconds);
    // Whole sample frames only, so the channels never swap.
    DWORD start = offset >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(offset);
    // With 4-byte frames at 176400 bytes per second, 0.1001 s gives byte 17657, which becomes
    // 17656.
    start -= start % format.nBlockAlign;
    if (start >= reader->GetDataSize() || reader->Seek(start) != CWaveFileReader::kOk) {
        reader->Seek(0);
        start = 0;
    }

    auto device = std::make_unique<CWaveOut>();
    auto done = [this](std::uintptr_t tag) { OnDone(tag); };
    if (!device->Open(format, done)) {
        // The simple sound player may hold the device.
        PlaySoundA(nullptr, nullptr, SND_SYNC);
        if (!device->Open(format, done)) return 0;
    }

    std::lock_guard guard(m_lock);
    m_reader = std::move(reader);
    m_startOffset = start;
    m_prepared = kBufferCount;
    for (Buffer& buffer : m_buffers) {
        buffer.bytes.assign(kBufferSize, 0);
        buffer.length = 0;
    }
    m_device = std::move(device);
    // Paused while the ring fills, so that playback begins with all the buffers queued.
    m_device->Pause();
    m_playing = true;
    m_alive = std::make_shared<std::atomic<bool>>(true);
    m_queued = 0;
    m_next = 0;
    FillLocked();
    // FillLocked returns nothing; a refused write shows only as m_playing turned false.
    if (!m_playing) {
        ReleaseLocked();
        return 0;
    }
    m_device->Restart();
    return 1;
}

void CWavePlayer::FillLocked()
{
    if (!m_playing || !m_reader || !m_device) return;
    const WAVEFORMATEX& format = m_reader->GetFormat();
    // A piece holds whole frames too: with 6-byte frames it is 16380 of the 16384 bytes.
    const DWORD piece = kBufferSize - kBufferSize % format.nBlockAlign;
    while (m_playing && m_queued < m_prepared) {
        Buffer& buffer = m_buffers[static_cast<std::size_t>(m_next)];
        // Looping, the sound starts again in the buffer after the one that ended it.
        if (m_loop && m_reader->GetDataSize() > 0 && m_reader->GetPosition() >= m_reader->GetDataSize())
            m_reader->Seek(0);
        // Taken before the read moves the position: the end tag belongs to the piece that goes
        // from before the end to the end.
        const bool hadSound = m_reader->GetPosition() < m_reader->GetDataSize();
        DWORD read = 0;
        m_reader->Read(buffer.bytes.data(), piece, &read);
        // The index stays below 16, so it never touches the end bit.
        std::uintptr_t tag = static_cast<std::uintptr_t>(m_next);
        if (read == 0) {
            // Silence: the middle value for 8-bit sound, which is unsigned.
            std::memset(buffer.bytes.data(), format.wBitsPerSample == 8 ? 0x80 : 0, piece);
            buffer.length = piece;
        } else {
            buffer.length = read;
            if (hadSound && m_reader->GetPosition() >= m_reader->GetDataSize()) tag |= kEndOfSound;
        }
        if (!m_device->Write(buffer.bytes.data(), buffer.length, tag)) {
            m_playing = false;
            return;
        }
        ++m_queued;
        m_next = (m_next + 1) % m_prepared;
    }
}

void CWavePlayer::OnDone(std::uintptr_t tag)
{
    std::lock_guard guard(m_lock);
    if (!m_playing) return;
    // One slot is free again, and FillLocked below fills it.
    --m_queued;
    if ((tag & kEndOfSound) && m_endCallback) {
        void (*callback)(void*) = m_endCallback;
        void* context = m_endContext;
        // The posted call holds copies and a weak reference, so it can run after the player is
        // gone. Stop clears the flag, and the next Play replaces it.
        std::weak_ptr<std::atomic<bool>> alive = m_alive;
        PostCallToUiThread([callback, context, alive] {
            const std::shared_ptr<std::atomic<bool>> living = alive.lock();
            if (living && *living) callback(context);
        });
    }
    FillLocked();
}

DWORD CWavePlayer::GetPosition() const
{
    std::lock_guard guard(m_lock);
    if (!m_playing || !m_device) return 0;
    return static_cast<DWORD>(m_device->GetPositionMs());
}

bool CWavePlayer::IsPlaying() const
{
    std::lock_guard guard(m_lock);
    return m_playing;
}

void CWavePlayer::Stop()
{
    std::unique_ptr<CWaveOut> device;
    {
        std::lock_guard guard(m_lock);
        if (!m_device) return;
        // No refill from here on: the device's thread finds the player stopped.
        m_playing = false;
        if (m_alive) *m_alive = false;
        // With m_device empty, a second Stop returns early and GetPosition gives 0.
        device = std::move(m_device);
    }
    // Outside the lock: the device's thread may be waiting for it inside a done report.
    device->Reset();
    device->Close();
    // The buffers are freed only now, after the device has been reset and closed, because it was
    // given pointers into them.
    std::lock_guard guard(m_lock);
    ReleaseLocked();
}

void CWavePlayer::ReleaseLocked()
{
    if (m_device) {
        m_device->Close();
        m_device.reset();
    }
    for (Buffer& buffer : m_buffers) {
        buffer.bytes.clear();
        buffer.bytes.shrink_to_fit();
        buffer.length = 0;
    }
    // With m_prepared at 0 the fill loop has nothing to queue.
    m_prepared = m_queued = m_next = 0;
    m_playing = false;
    m_reader.reset();
}
