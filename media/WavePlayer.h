#pragma once

// Plays a PCM wave file from a start time and tells how far playback has gone; the preview
// player times its frames by that position. The file is streamed in 16384-byte pieces through
// a ring of 16 buffers that is refilled as the device finishes them. After the sound comes
// silence (the position keeps growing) unless m_loop starts the sound again.

#include "media/WaveFileReader.h"
#include "platform/WaveDevice.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CWavePlayer {
public:
    static constexpr int kBufferCount = 16;
    static constexpr DWORD kBufferSize = 16384;

    CWavePlayer();
    ~CWavePlayer();
    CWavePlayer(const CWavePlayer&) = delete;
    CWavePlayer& operator=(const CWavePlayer&) = delete;

    // Starts playing the file from startSeconds (a start beyond the sound plays from its
    // beginning); 1 when playing, 0 when the file is no wave file or no device opens.
    int Play(const std::string& path, float startSeconds);
    // Milliseconds played since Play started the device (the start time not included); 0 when
    // not playing.
    DWORD GetPosition() const;
    // Stops playback and lets go of the device and the file; nothing when not playing.
    void Stop();
    bool IsPlaying() const;

    // Set before Play. m_loop 1: the sound starts again from its beginning when it ends; 0:
    // silence follows. m_endCallback(m_endContext) runs on the UI thread, posted there, each
    // time the sound has played to its end.
    int m_loop = 0;
    void (*m_endCallback)(void* context) = nullptr;
    void* m_endContext = nullptr;

private:
    struct Buffer {
        std::vector<BYTE> bytes;
        DWORD length = 0;
    };

    void OnDone(std::uintptr_t tag);
    // Queues buffers until every one is with the device; the lock is held.
    void FillLocked();
    void ReleaseLocked();

    mutable std::mutex m_lock;
    std::unique_ptr<CWaveFileReader> m_reader;
    std::unique_ptr<CWaveOut> m_device;
    std::array<Buffer, kBufferCount> m_buffers;
    int m_prepared = 0;
    int m_queued = 0;
    int m_next = 0;
    bool m_playing = false;
    DWORD m_startOffset = 0;
    // Set while this player lives and plays: a posted end report for a stopped player is dropped.
    std::shared_ptr<std::atomic<bool>> m_alive;
};
