/*
 * Writes a wave file whose sizes are unknown until the end. Create puts down a header with both
 * size fields zero, Write appends and counts the sound, and Close goes back to fill in the sizes
 * before committing. Any failure in Create or Close discards the temporary file.
 */
#include "media/WaveFileWriter.h"

#include "platform/Exceptions.h"

#include <vector>

namespace {

// Appends the low n bytes of v, lowest first, as RIFF stores numbers: 16 in 4 bytes becomes 16, 0,
// 0, 0.
void Put(std::vector<BYTE>& b, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutTag(std::vector<BYTE>& b, const char* tag)
{
    b.insert(b.end(), tag, tag + 4);
}

constexpr std::uint32_t kHeaderSize = 44;
// The RIFF size field counts everything after it: the largest data chunk that fits.
constexpr std::uint32_t kMaxData = 0xFFFFFFFFu - kHeaderSize;

}  // namespace

CWaveFileWriter::~CWaveFileWriter()
{
    Discard();
}

bool CWaveFileWriter::Create(const std::string& path, const WAVEFORMATEX& format)
{
    Discard();
    if (!m_file.Create(path)) return false;
    std::vector<BYTE> header;
    PutTag(header, "RIFF");
    Put(header, 0, 4);  // filled in by Close
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    Put(header, 16, 4);
    Put(header, WAVE_FORMAT_PCM, 2);
    Put(header, format.nChannels, 2);
    Put(header, format.nSamplesPerSec, 4);
    Put(header, format.nSamplesPerSec * format.nBlockAlign, 4);
    Put(header, format.nBlockAlign, 2);
    Put(header, format.wBitsPerSample, 2);
    PutTag(header, "data");
    Put(header, 0, 4);
    // Set before the header is written, because Discard drops the file only while m_open is true.
    m_open = true;
    m_failed = false;
    m_dataSize = 0;
    try {
        m_file.Write(header.data(), static_cast<UINT>(header.size()));
    } catch (const CException&) {
        Discard();
        return false;
    }
    return true;
}

bool CWaveFileWriter::Write(const void* bytes, DWORD count)
{
    if (!m_open || m_failed) return false;
    // Comparing with the room left avoids overflow in the sum. A refused block does not set
    // m_failed, so what was written before can still be completed.
    if (count > kMaxData - m_dataSize) return false;
    try {
        m_file.Write(bytes, count);
    } catch (const CException&) {
        m_failed = true;
        return false;
    }
    m_dataSize += count;
    return true;
}

bool CWaveFileWriter::Close()
{
    if (!m_open) return false;
    if (m_failed) {
        Discard();
        return false;
    }
    try {
        if (m_dataSize & 1) {
            const BYTE pad = 0;
            m_file.Write(&pad, 1);
        }
        std::vector<BYTE> size;
        // The pad byte counts here but not in the data size: 5 sound bytes give 36 + 5 + 1 = 42
        // here and 5 at offset 40.
        Put(size, 4 + 8 + 16 + 8 + m_dataSize + (m_dataSize & 1), 4);
        m_file.Seek(4, CFile::begin);
        m_file.Write(size.data(), 4);
        size.clear();
        Put(size, m_dataSize, 4);
        m_file.Seek(40, CFile::begin);
        m_file.Write(size.data(), 4);
        m_file.Commit();
    } catch (const CException&) {
        Discard();
        return false;
    }
    m_open = false;
    return true;
}

void CWaveFileWriter::Discard()
{
    if (m_open) m_file.Discard();
    m_open = false;
}
