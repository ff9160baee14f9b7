/*
 * Turns blocks of 16-bit PCM into MP3 data through libmp3lame, with a pointer to a heap-allocated
 * Stream as the handle. A stream passes through beInitStream, repeated beEncodeChunk calls,
 * beDeinitStream for the tail and beCloseStream, in that order. Closing does not free the encoder:
 * it parks the stream in g_closed, so that beWriteVBRHeader can still write its tag into the
 * finished file. That one slot is shared by the whole process under g_closedLock, so a header has
 * to be written before another stream is closed.
 */
#include "platform/LameEnc.h"

#include <lame/lame.h>

#include <cstdio>
#include <mutex>

namespace {

struct Stream {
    lame_global_flags* flags = nullptr;
    int channels = 1;
    DWORD bufferSize = 0;
    bool writeTag = false;
};

// Estimate of the output bytes of frames input frames, as the library documents it.
DWORD OutputBound(DWORD frames)
{
    // 1152 frames give 1152 + 288 + 7200 = 8640 bytes. The constant part also covers what
    // lame_encode_flush may emit at the end.
    return frames + frames / 4 + 7200;
}

// The last closed stream, kept for its header until beWriteVBRHeader or the next close.
std::mutex g_closedLock;
Stream* g_closed = nullptr;

void Destroy(Stream* stream)
{
    if (!stream) return;
    lame_close(stream->flags);
    delete stream;
}

// The cast cannot tell a stale handle from a live one. A handle must not be used after
// beCloseStream, since the next close or header call frees its stream.
Stream* FromHandle(HBE_STREAM handle)
{
    return reinterpret_cast<Stream*>(handle);
}

}  // namespace

BE_ERR beInitStream(const BE_CONFIG* config, DWORD* samples, DWORD* bufferSize, HBE_STREAM* stream)
{
    if (!config || !samples || !bufferSize || !stream) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *stream = 0;
    if (config->dwConfig != BE_CONFIG_LAME) return BE_ERR_INVALID_FORMAT;
    const auto& c = config->LHV1;
    const int channels = c.nMode == BE_MP3_MODE_MONO ? 1 : 2;
    lame_global_flags* flags = lame_init();
    if (!flags) return BE_ERR_NO_MORE_HANDLES;
    lame_set_in_samplerate(flags, static_cast<int>(c.dwSampleRate));
    lame_set_out_samplerate(flags, static_cast<int>(c.dwReSampleRate));
    lame_set_num_channels(flags, channels);
    lame_set_mode(flags, channels == 1 ? MONO : c.nMode == BE_MP3_MODE_JSTEREO ? JOINT_STEREO : STEREO);
    lame_set_VBR(flags, vbr_off);
    lame_set_brate(flags, static_cast<int>(c.dwBitrate));
    lame_set_copyright(flags, c.bCopyright ? 1 : 0);
    lame_set_original(flags, c.bOriginal ? 1 : 0);
    lame_set_error_protection(flags, c.bCRC ? 1 : 0);
    lame_set_extension(flags, c.bPrivate ? 1 : 0);
    lame_set_strict_ISO(flags, c.bStrictIso ? 1 : 0);
    lame_set_disable_reservoir(flags, c.bNoRes ? 1 : 0);
    lame_set_bWriteVbrTag(flags, c.bWriteVBRHeader ? 1 : 0);
    // The presets and quality numbers of the old interface have no meaning here: the default
    // quality is used.
    if (c.dwSampleRate == 0 || c.dwBitrate == 0 || lame_init_params(flags) < 0) {
        // No Stream owns flags yet, so this path has to close it; the caller's handle stays 0.
        lame_close(flags);
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
    auto* made = new Stream;
    made->flags = flags;
    made->channels = channels;
    // The frame size is settled by lame_init_params, so it is read after it. With 1152 frames in
    // stereo, samples becomes 2304, while the buffer bound is worked out from the 1152.
    const int frameSize = lame_get_framesize(flags);
    *samples = static_cast<DWORD>(frameSize * channels);
    made->bufferSize = OutputBound(static_cast<DWORD>(frameSize));
    made->writeTag = c.bWriteVBRHeader != 0;
    *bufferSize = made->bufferSize;
    *stream = reinterpret_cast<HBE_STREAM>(made);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beEncodeChunk(HBE_STREAM handle, DWORD sampleCount, const short* samples, BYTE* output, DWORD* outputBytes)
{
    Stream* stream = FromHandle(handle);
    if (outputBytes) *outputBytes = 0;
    if (!stream || !output || !outputBytes || (sampleCount && !samples)) return BE_ERR_INVALID_HANDLE;
    const DWORD frames = sampleCount / static_cast<DWORD>(stream->channels);
    // The library is told the bound for this call, not the buffer's real size, so passing more
    // samples than beInitStream named requires a larger output buffer as well.
    const int size = static_cast<int>(OutputBound(frames));
    int written = 0;
    if (stream->channels == 2)
        written = lame_encode_buffer_interleaved(stream->flags, const_cast<short*>(samples), static_cast<int>(frames),
                                                 output, size);
    else
        written = lame_encode_buffer(stream->flags, samples, samples, static_cast<int>(frames), output, size);
    // The library returns -1 when the output does not fit; its other negative codes are reported
    // as bad parameters.
    if (written < 0) return written == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_INVALID_FORMAT_PARAMETERS;
    *outputBytes = static_cast<DWORD>(written);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beDeinitStream(HBE_STREAM handle, BYTE* output, DWORD* outputBytes)
{
    Stream* stream = FromHandle(handle);
    if (outputBytes) *outputBytes = 0;
    if (!stream || !output || !outputBytes) return BE_ERR_INVALID_HANDLE;
    // The limit is the size beInitStream returned, so output must be at least that large here too.
    const int written = lame_encode_flush(stream->flags, output, static_cast<int>(stream->bufferSize));
    if (written < 0) return BE_ERR_BUFFER_TOO_SMALL;
    *outputBytes = static_cast<DWORD>(written);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beCloseStream(HBE_STREAM handle)
{
    Stream* stream = FromHandle(handle);
    if (!stream) return BE_ERR_INVALID_HANDLE;
    std::lock_guard guard(g_closedLock);
    // The stream parked by the previous close is freed now, and its header can no longer be
    // written.
    Destroy(g_closed);
    g_closed = stream;
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beWriteVBRHeader(const char* path)
{
    std::lock_guard guard(g_closedLock);
    Stream* stream = g_closed;
    // Emptying the slot first makes this call the sole owner, so each path below destroys the
    // stream once and a second call finds nothing.
    g_closed = nullptr;
    if (!stream || !path) {
        Destroy(stream);
        return BE_ERR_INVALID_HANDLE;
    }
    BE_ERR result = BE_ERR_SUCCESSFUL;
    if (stream->writeTag) {
        // The mode "rb+" keeps the existing content and fails when the file is absent: the tag
        // overwrites the space reserved for it at the start of the encoded data.
        if (std::FILE* file = std::fopen(path, "rb+")) {
            lame_mp3_tags_fid(stream->flags, file);
            if (std::fclose(file) != 0) result = BE_ERR_INVALID_HANDLE;
        } else {
            result = BE_ERR_INVALID_HANDLE;
        }
    }
    Destroy(stream);
    return result;
}
