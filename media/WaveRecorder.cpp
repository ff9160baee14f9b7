#include "media/WaveRecorder.h"

#include "media/RecordSettings.h"

#include <cstdio>
#include <cstring>

CWaveRecorder::CWaveRecorder() = default;

CWaveRecorder::~CWaveRecorder()
{
    Stop();
    Close();
}

int CWaveRecorder::Open(const std::string& path)
{
    Close();
    m_semaphores = std::make_unique<CBufferSemaphores>(m_bufferCount);
    m_openError.clear();
    m_format = GetRecordSettings().GetFormat();
    m_writer = std::make_unique<CRecordWriter>(m_format, path);
    // A file that cannot be created is a recording that cannot run.
    if (!m_writer->CreateFile()) {
        m_writer.reset();
        m_openError = "The file " + path + " could not be created.";
        return 0;
    }
    m_writer->SetSemaphores(m_semaphores.get(), m_bufferCount);
    m_bufferSize = m_writer->GetBufferSize();
    m_historyCapacity = kHistoryBuffers * static_cast<int>(m_bufferSize);
    m_historyFill = 0;
    m_history.assign(static_cast<std::size_t>(m_historyCapacity), 0);
    m_buffers.assign(static_cast<std::size_t>(m_bufferCount), std::vector<BYTE>(m_bufferSize, 0));
    m_writer->SetBuffers(&m_buffers);
    // The input is opened here, not when the frames start playing: a missing device or a
    // format it refuses is told to the user before anything plays.
    m_device = CreateWaveIn();
    if (!m_device->Exists() || !m_device->Open(m_format, [this](BYTE* data, DWORD bytes) { OnBufferDone(data, bytes); })) {
        const std::string why = m_device->GetOpenError();
        m_openError = "The sound input \"" + GetWaveCaptureDeviceName() + "\" could not be opened" +
                      (why.empty() ? std::string(".") : ": " + why + ".");
        m_device.reset();
        m_writer.reset();  // drops the file
        return 0;
    }
    m_deviceOpen = true;
    m_bufferLength = m_bufferSize - m_bufferSize % m_format.nBlockAlign;
    return 1;
}

int CWaveRecorder::Start()
{
    if (!m_writer || !m_device || !m_deviceOpen) return 0;
    m_writer->StartThread();
    m_current = 0;
    m_total = 0;
    m_levelCalls = 0;
    // Recording counts from here, before the first buffer can come back.
    m_stopped = false;
    for (std::vector<BYTE>& buffer : m_buffers) {
        if (!m_device->AddBuffer(buffer.data(), m_bufferLength)) {
            Abandon();
            return 0;
        }
    }
    if (!m_device->Start()) {
        Abandon();
        return 0;
    }
    return 1;
}

void CWaveRecorder::Abandon()
{
    m_stopped = true;
    if (m_semaphores) m_semaphores->Written().Unlock(m_semaphores->GetMaximum());
    if (m_device) m_device->Reset();
    // Destroying the writer ends its thread and drops the unfinished file.
    m_writer.reset();
    Close();
}

void CWaveRecorder::OnBufferDone(BYTE* data, DWORD)
{
    if (m_stopped) return;
    m_total += m_bufferSize;
    AppendHistory(data, m_bufferSize);
    // The buffer is on disk before it is used again.
    m_semaphores->Filled().Unlock(1);
    m_semaphores->Written().Lock(INFINITE);
    if (m_stopped) return;
    if (m_levelClient) {
        m_levelCalls = m_levelCalls % 6 + 1;
        m_levelClient->OnBuffer(data, static_cast<int>(m_bufferSize), m_levelCalls == 6);
    }
    if (!m_device->AddBuffer(data, m_bufferLength) && !m_stopped) Stop();
    m_current = (m_current + 1) % m_bufferCount;
}

void CWaveRecorder::AppendHistory(const BYTE* data, DWORD bytes)
{
    std::lock_guard guard(m_historyLock);
    const int count = static_cast<int>(bytes);
    int fill = m_historyFill;
    if (count > m_historyCapacity) return;
    if (fill + count > m_historyCapacity) {
        std::memmove(m_history.data(), m_history.data() + count, static_cast<std::size_t>(m_historyCapacity - count));
        std::memcpy(m_history.data() + (m_historyCapacity - count), data, bytes);
        fill = m_historyCapacity;
    } else {
        std::memcpy(m_history.data() + fill, data, bytes);
        fill += count;
    }
    m_historyFill = fill;
}

std::vector<BYTE> CWaveRecorder::GetHistory() const
{
    std::lock_guard guard(m_historyLock);
    return std::vector<BYTE>(m_history.begin(), m_history.begin() + m_historyFill.load());
}

int CWaveRecorder::Stop()
{
    std::lock_guard guard(m_stopLock);
    m_stopped = true;
    // A completion routine waiting for the writer goes on, sees the flag and does nothing more.
    if (m_semaphores) m_semaphores->Written().Unlock(m_semaphores->GetMaximum());
    if (m_writer) m_writer->StopThread();
    if (m_device) m_device->Reset();
    return 1;
}

int CWaveRecorder::Close()
{
    const bool opened = m_deviceOpen;
    // A recording still running is completed first, so the device's thread never waits on a
    // writer that is gone.
    if (!m_stopped) Stop();
    if (m_device) {
        m_device->Close();
        m_device.reset();
    }
    m_deviceOpen = false;
    m_writer.reset();
    m_buffers.clear();
    {
        std::lock_guard guard(m_historyLock);
        m_history.clear();
        m_historyFill = 0;
    }
    return opened ? 1 : 0;
}

void CWaveRecorder::CloseSemaphores()
{
    m_semaphores.reset();
}

int CWaveRecorder::GetTime() const
{
    if (m_stopped || !m_deviceOpen) return -1;
    std::uint64_t r = static_cast<std::uint64_t>(m_format.nChannels) * m_format.nSamplesPerSec;
    if (m_format.wBitsPerSample == 16) r *= 2;
    if (r == 0) return -1;
    return static_cast<int>((m_total.load() * 1000 + r / 2) / r);
}

std::string CWaveRecorder::GetTimeText() const
{
    int seconds = 0;
    if (m_format.nSamplesPerSec && m_format.nChannels) {
        std::uint64_t s = m_total.load() / m_format.nSamplesPerSec / m_format.nChannels;
        if (m_format.wBitsPerSample == 16) s /= 2;
        seconds = static_cast<int>(s);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d : %02d", seconds / 60, seconds % 60);
    return text;
}

std::string CWaveRecorder::GetPath() const
{
    return m_writer ? m_writer->GetPath() : std::string();
}
