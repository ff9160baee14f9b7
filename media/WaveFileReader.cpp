/*
 * Reads the sound bytes of a wave file in order. Open has the layout found through a read callback
 * and leaves the file at the first sound byte; Read and Seek then keep m_position in step with the
 * file and never above the data size.
 */
#include "media/WaveFileReader.h"

#include <algorithm>

CWaveFileReader::~CWaveFileReader()
{
    Close();
}

int CWaveFileReader::Open(const std::string& path)
{
    Close();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return kCannotOpen;
    std::uint64_t size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end > 0) size = static_cast<std::uint64_t>(end);
    }
    WaveLayout layout;
    const bool wave = FindWaveLayout(
        [file](std::uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
            if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
            return std::fread(buffer, 1, count, file);
        },
        size, layout);
    // m_file is set only after this succeeds, so a failed Open leaves the reader closed.
    if (!wave || std::fseek(file, static_cast<long>(layout.dataOffset), SEEK_SET) != 0) {
        std::fclose(file);
        return kNotWave;
    }
    m_file = file;
    m_layout = layout;
    m_position = 0;
    return kOk;
}

int CWaveFileReader::Read(void* buffer, DWORD count, DWORD* read)
{
    if (read) *read = 0;
    if (!m_file) return kNotOpen;
    // The subtraction cannot wrap, as the position never passes the data size. With 1000 bytes of
    // sound at position 900, a request for 256 reads 100.
    const DWORD want = std::min<DWORD>(count, m_layout.dataSize - m_position);
    const std::size_t got = want ? std::fread(buffer, 1, want, m_file) : 0;
    // A short read still advances by what arrived, and the caller gets that count along with
    // kReadError.
    m_position += static_cast<DWORD>(got);
    if (read) *read = static_cast<DWORD>(got);
    return got == want ? kOk : kReadError;
}

int CWaveFileReader::Seek(DWORD offset)
{
    if (!m_file) return kNotOpen;
    offset = std::min(offset, m_layout.dataSize);
    if (std::fseek(m_file, static_cast<long>(m_layout.dataOffset + offset), SEEK_SET) != 0) return kReadError;
    m_position = offset;
    return kOk;
}

void CWaveFileReader::Close()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_layout = WaveLayout{};
    m_position = 0;
}
