/*
 * Writes an animation in the order Begin, then Write or Add for each frame, then End. The codec
 * m_view is set onto each frame in turn to write its blocks, while m_settings supplies the
 * options, the closing bytes and the error text. A failure is kept in m_failed, which makes later
 * writes return at once and End report false.
 */
#include "gif/GifFrameWriter.h"

#include <algorithm>

CGifFrameWriter::CGifFrameWriter(CGifImage& settings, CImageStream* stream, bool localTables)
    : m_settings(settings), m_stream(stream), m_localTables(localTables)
{
}

bool CGifFrameWriter::Begin(const CDibImage& first)
{
    if (!m_stream) {
        m_settings.SetLastError("invalid file pointer");
        m_failed = true;
        return false;
    }
    m_view.Ghost(&first);
    m_view.m_writeFailed = false;
    m_view.WriteHeader(m_stream);
    // A count of 1 writes no loop block. Otherwise one less is stored, so 5 becomes 4, while 0
    // stays 0.
    if (m_settings.m_loops != 1) {
        m_view.m_loops = std::max(0, m_settings.m_loops - 1);
        m_view.WriteLoopBlock(m_stream);
    }
    m_failed = m_view.m_writeFailed || m_stream->Error();
    return !m_failed;
}

std::unique_ptr<CMemoryStream> CGifFrameWriter::Compress(const CDibImage& frame, const CDibImage* before) const
{
    // With a table per frame equal indices of two frames need not be equal colours, so no pixel
    // is made see-through.
    return CGifImage::CompressFrame(frame, m_localTables ? nullptr : before, m_settings.m_interlace);
}

bool CGifFrameWriter::Write(const CDibImage& frame, const CMemoryStream& data)
{
    if (m_failed) return false;
    // Both forms of a frame have the same size, place, table and transparent index.
    m_view.Ghost(&frame);
    m_view.m_interlace = m_settings.m_interlace;
    m_view.SetDisposal(frame.GetDisposal());
    m_view.WriteGraphicControl(m_stream);
    m_view.WriteImageHead(m_stream, m_localTables);
    m_view.PutBytes(m_stream, data.Data().data(), data.Data().size());
    // A zero-length sub-block ends the frame's image data.
    m_view.PutByte(m_stream, 0);
    if (m_view.m_writeFailed || m_stream->Error()) m_failed = true;
    return !m_failed;
}

bool CGifFrameWriter::End()
{
    CGifImage::ReleaseThreadEncoder();
    if (!m_stream) return false;
    // The closing bytes are skipped after a failure, but the stream is still flushed.
    if (!m_failed) {
        m_settings.WriteComment(m_stream);
        m_settings.PutByte(m_stream, 0x3B);
    }
    const bool flushed = m_stream->Flush();
    if (m_failed || m_view.m_writeFailed || m_settings.m_writeFailed || !flushed || m_stream->Error()) {
        // The flag is cleared once reported, so this failure does not linger in the caller's
        // codec.
        m_settings.m_writeFailed = false;
        m_settings.SetLastError("Write Error in GIF file");
        m_failed = true;
        return false;
    }
    return true;
}
