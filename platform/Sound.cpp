/*
 * Turns sounds into interleaved 16-bit samples and plays them on a wave output. PlaySoundA finds
 * the bytes of a WAVE sound in a resource, in memory or in a file and hands them to PlayWaveBytes,
 * which parses them and plays them on one shared output, so a new sound replaces the one before.
 * CSoundFilePlayer decodes a whole file through FFmpeg in Open, keeps the samples, and gives a
 * copy to its own output on each Play. The output's callback and Stop both mark a sound finished,
 * which releases a caller that waits for its end.
 */
#include "platform/Sound.h"

#include "platform/ExeResources.h"
#include "platform/FileBytes.h"
#include "platform/WaveDevice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved
    int channels = 0;
    int rate = 0;
};

// One sound playing through the wave output on its own thread; stopping drops what is still
// queued. Without a device nothing sounds and nothing fails.
class COutput {
public:
    // Closes the output while the mutex and condition its callback uses still exist.
    ~COutput() { Stop(); }
    void Start(Pcm pcm)
    {
        // The old sound is closed before its samples are replaced below.
        Stop();
        m_pcm = std::move(pcm);
        // Cleared before the output opens: a callback that came first would otherwise be
        // overwritten, and Wait would never return.
        m_finished = false;
        const WAVEFORMATEX format = MakePcmFormat(m_pcm.channels, static_cast<DWORD>(m_pcm.rate), 16);
        if (m_pcm.samples.empty() || !m_out.Open(format, [this](std::uintptr_t) { Finished(); })) {
            // With nothing to play the sound counts as finished at once, so a Wait that follows
            // returns.
            Finished();
            return;
        }
        m_out.Write(reinterpret_cast<const BYTE*>(m_pcm.samples.data()),
                    static_cast<DWORD>(m_pcm.samples.size() * sizeof(std::int16_t)), 0);
    }
    void Wait()
    {
        std::unique_lock guard(m_lock);
        m_done.wait(guard, [this] { return m_finished; });
    }
    void Stop()
    {
        m_out.Close();
        // Dropping the queue may leave the end unreported, so a waiting thread is woken here.
        Finished();
    }

private:
    void Finished()
    {
        std::lock_guard guard(m_lock);
        m_finished = true;
        m_done.notify_all();
    }

    CWaveOut m_out;
    Pcm m_pcm;
    std::mutex m_lock;
    std::condition_variable m_done;
    // Starts true, so Wait returns at once when nothing was ever started.
    bool m_finished = true;
};

// Reads n bytes, at most 4, lowest first: 34 12 gives 0x1234.
std::uint32_t Le(const BYTE* p, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// The PCM samples of a RIFF WAVE file, as 16-bit samples; false for anything that is not one.
bool ParseWave(const BYTE* data, std::size_t size, Pcm& out)
{
    WaveLayout layout;
    if (!FindWaveLayout(data, size, layout)) return false;
    const WAVEFORMATEX& format = layout.format;
    const int bytes = format.wBitsPerSample / 8;
    const BYTE* body = data + layout.dataOffset;
    // Counts samples over all channels; a trailing partial sample is dropped, so 10 bytes at 24
    // bits give 3 samples.
    const std::size_t count = layout.dataSize / static_cast<std::size_t>(bytes);
    out.channels = format.nChannels;
    out.rate = static_cast<int>(format.nSamplesPerSec);
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* p = body + i * static_cast<std::size_t>(bytes);
        // The top 16 bits of every depth; 8-bit samples are unsigned.
        out.samples[i] = bytes == 1 ? static_cast<std::int16_t>((p[0] - 128) * 256)
                                    : static_cast<std::int16_t>(Le(p + bytes - 2, 2));
    }
    return true;
}

// Converts one sample of a decoded frame. `channels` must be the frame's own count, because it is
// the stride of packed data.
std::int16_t ToS16(const AVFrame* frame, AVSampleFormat format, int channel, int index, int channels)
{
    const bool planar = av_sample_fmt_is_planar(format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    // Planar audio has one array per channel, packed audio one array for all: in packed stereo,
    // index 3 of channel 1 is slot 7.
    const int slot = planar ? index : index * channels + channel;
    const uint8_t* plane = frame->extended_data[planar ? channel : 0];
    switch (packed) {
    case AV_SAMPLE_FMT_U8: return static_cast<std::int16_t>((plane[slot] - 128) << 8);
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const std::int16_t*>(plane)[slot];
    case AV_SAMPLE_FMT_S32: return static_cast<std::int16_t>(reinterpret_cast<const std::int32_t*>(plane)[slot] >> 16);
    case AV_SAMPLE_FMT_FLT: {
        const float v = reinterpret_cast<const float*>(plane)[slot];
        // Clamped first, since decoders may overshoot 1.0 and the cast could not hold the result:
        // 1.5 gives 32767, 0.5 gives 16383.
        return static_cast<std::int16_t>(std::max(-1.0f, std::min(1.0f, v)) * 32767.0f);
    }
    case AV_SAMPLE_FMT_DBL: {
        const double v = reinterpret_cast<const double*>(plane)[slot];
        return static_cast<std::int16_t>(std::max(-1.0, std::min(1.0, v)) * 32767.0);
    }
    // Sample formats not listed come out as silence.
    default: return 0;
    }
}

// Decodes the best audio stream completely into memory, appending to `out`. Every failure after
// the file is opened falls through to the shared cleanup, whose free calls accept what was never
// allocated.
bool DecodeFile(const std::string& path, Pcm& out)
{
    // The libraries' notes on files they read anyway (estimated durations and the like) stay quiet.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    bool ok = false;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const AVCodec* decoder = nullptr;
    int stream = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0 &&
        (stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0)) >= 0 && decoder &&
        (codec = avcodec_alloc_context3(decoder)) &&
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0 && packet && frame) {
        out.channels = codec->ch_layout.nb_channels;
        out.rate = codec->sample_rate;
        auto drain = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0) {
                // A frame may differ in channel count from the codec's. The output keeps the count
                // set at the start: missing channels are filled with silence and extra ones
                // dropped, so the interleaving never shifts.
                const int channels = std::min(frame->ch_layout.nb_channels, out.channels);
                for (int i = 0; i < frame->nb_samples; ++i)
                    for (int c = 0; c < out.channels; ++c)
                        out.samples.push_back(c < channels ? ToS16(frame, static_cast<AVSampleFormat>(frame->format), c, i,
                                                                   frame->ch_layout.nb_channels)
                                                           : 0);
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            // Taking out all frames after each packet leaves the decoder room for the next one.
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) drain();
            av_packet_unref(packet);
        }
        // A null packet marks the end of the stream and makes the decoder give out the frames it
        // still holds back.
        avcodec_send_packet(codec, nullptr);
        drain();
        ok = out.channels > 0 && out.rate > 0 && !out.samples.empty();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return ok;
}

// Calls take turns on the shared output; a synchronous sound keeps the lock until it has ended.
std::mutex g_playSoundMutex;
COutput& PlaySoundOutput()
{
    static COutput output;
    return output;
}

}  // namespace

BOOL PlayWaveBytes(const void* bytes, std::size_t size, DWORD flags)
{
    std::lock_guard<std::mutex> lock(g_playSoundMutex);
    COutput& output = PlaySoundOutput();
    // Comes before the parsing, so even bytes that turn out not to be a WAVE sound silence the
    // previous one.
    output.Stop();
    if (!bytes) return TRUE;
    Pcm pcm;
    if (!ParseWave(static_cast<const BYTE*>(bytes), size, pcm)) return FALSE;
    output.Start(std::move(pcm));
    if (!(flags & SND_ASYNC)) output.Wait();
    return TRUE;
}

BOOL PlaySoundA(const char* sound, void*, DWORD flags)
{
    if (!sound) return PlayWaveBytes(nullptr, 0, flags);
    // SND_RESOURCE contains the SND_MEMORY bit, so the whole mask is compared and this test comes
    // before the one for memory; a plain bit test would take a memory sound for a resource name.
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HRSRC resource = FindResourceA(nullptr, sound, "WAVE");
        if (!resource) return FALSE;
        return PlayWaveBytes(LockResource(LoadResource(nullptr, resource)), SizeofResource(nullptr, resource), flags);
    }
    if (flags & SND_MEMORY) {
        // A memory sound carries its size in its RIFF header.
        const auto* p = reinterpret_cast<const BYTE*>(sound);
        if (std::memcmp(p, "RIFF", 4) != 0) return FALSE;
        // The size field leaves out the 8 bytes of "RIFF" and the field itself: a field of 1036
        // means 1044 bytes.
        return PlayWaveBytes(p, static_cast<std::size_t>(Le(p + 4, 4)) + 8, flags);
    }
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(sound, bytes)) return FALSE;
    return PlayWaveBytes(bytes.data(), bytes.size(), flags & ~static_cast<DWORD>(SND_ASYNC));
}

struct CSoundFilePlayer::Impl {
    Pcm pcm;
    bool open = false;
    COutput output;
};

CSoundFilePlayer::CSoundFilePlayer() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs it to delete one.
CSoundFilePlayer::~CSoundFilePlayer() = default;

bool CSoundFilePlayer::Open(const std::string& path)
{
    // The previous sound is forgotten first, so a failed Open leaves the player closed.
    Stop();
    Pcm pcm;
    if (!DecodeFile(path, pcm)) return false;
    m_impl->pcm = std::move(pcm);
    m_impl->open = true;
    return true;
}

bool CSoundFilePlayer::Play()
{
    if (!m_impl->open) return false;
    // Start gets a copy, so the decoded samples stay here and Play can be called again.
    m_impl->output.Start(m_impl->pcm);
    return true;
}

void CSoundFilePlayer::Stop()
{
    m_impl->output.Stop();
    m_impl->open = false;
    m_impl->pcm = Pcm{};
}

bool CSoundFilePlayer::IsOpen() const
{
    return m_impl->open;
}

bool HasSoundDevice()
{
    return WavePlaybackDeviceExists();
}
