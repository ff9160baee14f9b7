#pragma once

// The recorder's writer thread: takes each filled buffer, in turn, and appends it to the wave
// file, so the device's thread never waits for the disk longer than one buffer.

#include "media/BufferSemaphores.h"
#include "media/WaveFileWriter.h"
#include "platform/Sync.h"

#include <memory>
#include <string>
#include <vector>

class CRecordWriter {
public:
    static constexpr DWORD kBufferSize = 1152;

    CRecordWriter(const WAVEFORMATEX& format, const std::string& path);
    // Ends the thread; a file that was not completed is dropped, the target left as it was.
    virtual ~CRecordWriter();
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;

    // Creates the (temporary) wave file; false when it cannot be created.
    bool CreateFile();
    void SetSemaphores(CBufferSemaphores* semaphores, int bufferCount);
    void SetBuffers(std::vector<std::vector<BYTE>>* buffers) { m_buffers = buffers; }
    DWORD GetBufferSize() const { return m_bufferSize; }
    const std::string& GetPath() const { return m_path; }

    void StartThread();
    // Ends the thread without writing a buffer more, then completes the file and puts it in
    // the target's place. Nothing when the thread does not run.
    void StopThread();
    // The thread's work.
    virtual DWORD Run();

private:
    // Ends the thread without writing a buffer more; false when it did not run.
    bool EndThread();

    std::string m_path;
    WAVEFORMATEX m_format;
    CBufferSemaphores* m_semaphores = nullptr;
    CWaveFileWriter m_file;
    std::unique_ptr<CEvent> m_stop;
    std::unique_ptr<CThread> m_thread;
    DWORD m_bufferSize = kBufferSize;
    std::vector<std::vector<BYTE>>* m_buffers = nullptr;
    int m_bufferCount = 5;
    int m_readIndex = -1;
};
