/*
 * Writes a ring of recorded buffers to a sound file on its own thread. Run waits on Filled, writes
 * the buffer at m_readIndex and releases Written to give the slot back. SetSemaphores must come
 * before StartThread, as Run uses the semaphores at once. StopThread closes the file, while
 * destruction without it discards the recording.
 */
#include "media/RecordWriter.h"

CRecordWriter::CRecordWriter(const WAVEFORMATEX& format, const std::string& path) : m_path(path), m_format(format) {}

CRecordWriter::~CRecordWriter()
{
    EndThread();
    m_file.Discard();
}

bool CRecordWriter::CreateFile()
{
    return m_file.Create(m_path, m_format);
}

void CRecordWriter::SetSemaphores(CBufferSemaphores* semaphores, int bufferCount)
{
    m_semaphores = semaphores;
    m_bufferCount = bufferCount;
}

void CRecordWriter::StartThread()
{
    if (m_thread) return;
    m_stop = std::make_unique<CEvent>(false, false);
    m_readIndex = 0;
    m_thread = CThread::Start([this] { return Run(); });
}

void CRecordWriter::StopThread()
{
    if (EndThread()) m_file.Close();
}

bool CRecordWriter::EndThread()
{
    if (!m_thread) return false;
    m_thread->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
    m_stop->SetEvent();
    // The event is set before this wakes Run from its wait, so Run finds the stop on waking.
    m_semaphores->Filled().Unlock(m_semaphores->GetMaximum());
    WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
    m_stop.reset();
    return true;
}

DWORD CRecordWriter::Run()
{
    if (WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0) return 0;
    for (;;) {
        m_semaphores->Filled().Lock(INFINITE);
        // Checked before writing, so buffers still queued at the stop are not written.
        if (WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0) break;
        if (m_bufferSize != 0 && m_buffers) {
            const std::vector<BYTE>& buffer = (*m_buffers)[static_cast<std::size_t>(m_readIndex)];
            m_file.Write(buffer.data(), m_bufferSize);
            m_readIndex = (m_readIndex + 1) % m_bufferCount;
        }
        m_semaphores->Written().Unlock(1);
    }
    return 0;
}
