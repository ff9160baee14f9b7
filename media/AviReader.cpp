/*
 * Keeps a copy of the decoder's size and frame count, which Close resets to zero together with the
 * decoder.
 */
#include "media/AviReader.h"

int CAviReader::Open(const std::string& path)
{
    Close();
    if (!m_decoder.Open(path, CMovieFrameDecoder::kBgr24BottomUp)) return 0;
    m_width = m_decoder.GetWidth();
    m_height = m_decoder.GetHeight();
    m_frameCount = m_decoder.GetFrameCount();
    // A file that opens but reports no frames counts as a failure.
    if (m_frameCount < 1) {
        Close();
        return 0;
    }
    return 1;
}

const BYTE* CAviReader::GetFrame(int index)
{
    if (!IsOpen() || index < 0 || index >= m_frameCount) return nullptr;
    const BYTE* pixels = m_decoder.GetFrame(index);
    if (!pixels) Close();
    return pixels;
}

void CAviReader::Close()
{
    m_decoder.Close();
    m_width = m_height = m_frameCount = 0;
}
