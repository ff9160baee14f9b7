#pragma once

// Records what the sound card's input hears into a PCM wave file while the preview plays the
// animation, so that a narration is timed to the frames. The device hands each filled buffer to
// the completion routine on its own thread; the writer thread puts it on disk before the buffer
// is queued again. The recorder also keeps the last 20 buffers for the waveform view and hands
// every buffer to a level client.
//
// Order of use: SetLevelClient, Open(path), Start, GetTime while recording, Stop, Close,
// CloseSemaphores. The recording is written beside the target and takes its place when Stop
// completes it; a recording that fails to open or start leaves an existing file as it was.

#include "media/BufferSemaphores.h"
#include "media/LevelClient.h"
#include "media/RecordWriter.h"
#include "platform/WaveDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CWaveRecorder {
public:
    static constexpr int kHistoryBuffers = 20;

    CWaveRecorder();
    ~CWaveRecorder();
    CWaveRecorder(const CWaveRecorder&) = delete;
    CWaveRecorder& operator=(const CWaveRecorder&) = delete;

    // Prepares a recording into the file in the recording settings' format and opens the
    // capture device; 1, or 0 when the file cannot be created or the device cannot be opened
    // for the format (no file is left then, and GetOpenError says why).
    int Open(const std::string& path);
    // For the user: why the last Open failed, naming the file or the device; empty after
    // success.
    const std::string& GetOpenError() const { return m_openError; }
    // Starts recording on the opened device; 0 when the device refuses.
    int Start();
    // Stops recording and completes the file; may be called more than once. Returns 1.
    int Stop();
    // Closes the device and frees the buffers; 0 when no device was opened.
    int Close();
    void CloseSemaphores();

    // Milliseconds recorded, or -1 when not recording.
    int GetTime() const;
    // The recorded time as "mm : ss".
    std::string GetTimeText() const;
    std::string GetPath() const;
    void SetLevelClient(CLevelClient* client) { m_levelClient = client; }
    // A copy of the recent bytes, oldest first (GetHistoryFill of them).
    std::vector<BYTE> GetHistory() const;
    int GetHistoryFill() const { return m_historyFill.load(); }
    int GetHistoryCapacity() const { return m_historyCapacity; }
    const WAVEFORMATEX& GetFormat() const { return m_format; }

private:
    void OnBufferDone(BYTE* data, DWORD bytes);
    void AppendHistory(const BYTE* data, DWORD bytes);
    // Stops and frees after a failed start, dropping the unfinished file.
    void Abandon();

    WAVEFORMATEX m_format;
    int m_bufferCount = 5;
    DWORD m_bufferSize = 16384;
    std::vector<BYTE> m_history;
    int m_historyCapacity = 0;
    std::atomic<std::uint64_t> m_total{0};
    CLevelClient* m_levelClient = nullptr;
    std::unique_ptr<CWaveIn> m_device;
    bool m_deviceOpen = false;
    std::vector<std::vector<BYTE>> m_buffers;
    DWORD m_bufferLength = 0;  // the bytes of a buffer the device fills: whole sample frames
    int m_current = 0;
    std::atomic<bool> m_stopped{true};
    std::unique_ptr<CBufferSemaphores> m_semaphores;
    std::unique_ptr<CRecordWriter> m_writer;
    std::atomic<int> m_historyFill{0};
    mutable std::mutex m_historyLock;
    std::mutex m_stopLock;
    int m_levelCalls = 0;
    std::string m_openError;
};
