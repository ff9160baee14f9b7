#include "platform/Sound.h"

#include "platform/ExeResources.h"

#include <alsa/asoundlib.h>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved
    int channels = 0;
    int rate = 0;
};

// One sound playing on its own thread; stopping drops what is still queued.
class COutput {
public:
    ~COutput() { Stop(); }
    void Start(Pcm pcm)
    {
        Stop();
        m_stop = false;
        m_thread = std::thread([this, pcm = std::move(pcm)] { Run(pcm); });
    }
    void Wait()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    void Stop()
    {
        m_stop = true;
        Wait();
    }

private:
    void Run(const Pcm& pcm)
    {
        snd_lib_error_set_handler(SilentAlsaErrors);
        snd_pcm_t* device = nullptr;
        if (snd_pcm_open(&device, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;  // the null device
        if (snd_pcm_set_params(device, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned>(pcm.channels), static_cast<unsigned>(pcm.rate), 1, 200000) < 0) {
            snd_pcm_close(device);
            return;
        }
        const std::size_t frames = pcm.samples.size() / static_cast<std::size_t>(pcm.channels);
        std::size_t done = 0;
        while (done < frames && !m_stop) {
            const std::size_t chunk = std::min<std::size_t>(1024, frames - done);
            const snd_pcm_sframes_t written =
                snd_pcm_writei(device, pcm.samples.data() + done * static_cast<std::size_t>(pcm.channels), chunk);
            if (written < 0) {
                if (snd_pcm_recover(device, static_cast<int>(written), 1) < 0) break;
                continue;
            }
            done += static_cast<std::size_t>(written);
        }
        if (m_stop) snd_pcm_drop(device);
        else snd_pcm_drain(device);
        snd_pcm_close(device);
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

std::uint32_t Le(const BYTE* p, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// PCM samples of a RIFF WAVE file (8 or 16 bits); false for anything else.
bool ParseWave(const BYTE* data, std::size_t size, Pcm& out)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    std::size_t pos = 12;
    int format = 0, channels = 0, rate = 0, bits = 0;
    while (size - pos >= 8) {
        const std::uint32_t length = Le(data + pos + 4, 4);
        const BYTE* body = data + pos + 8;
        const std::size_t available = size - pos - 8;
        if (std::memcmp(data + pos, "fmt ", 4) == 0 && length >= 16 && available >= 16) {
            format = static_cast<int>(Le(body, 2));
            channels = static_cast<int>(Le(body + 2, 2));
            rate = static_cast<int>(Le(body + 4, 4));
            bits = static_cast<int>(Le(body + 14, 2));
        } else if (std::memcmp(data + pos, "data", 4) == 0) {
            if (format != 1 || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || (bits != 8 && bits != 16))
                return false;
            const std::size_t bytes = std::min<std::size_t>(length, available);
            out.channels = channels;
            out.rate = rate;
            if (bits == 16) {
                out.samples.resize(bytes / 2);
                for (std::size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = static_cast<std::int16_t>(Le(body + 2 * i, 2));
            } else {
                out.samples.resize(bytes);
                for (std::size_t i = 0; i < bytes; ++i) out.samples[i] = static_cast<std::int16_t>((body[i] - 128) << 8);
            }
            out.samples.resize(out.samples.size() / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels));
            return true;
        }
        if (length > available) return false;
        pos += 8 + length + (length & 1);
    }
    return false;
}

std::int16_t ToS16(const AVFrame* frame, AVSampleFormat format, int channel, int index, int channels)
{
    const bool planar = av_sample_fmt_is_planar(format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    const int slot = planar ? index : index * channels + channel;
    const uint8_t* plane = frame->extended_data[planar ? channel : 0];
    switch (packed) {
    case AV_SAMPLE_FMT_U8: return static_cast<std::int16_t>((plane[slot] - 128) << 8);
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const std::int16_t*>(plane)[slot];
    case AV_SAMPLE_FMT_S32: return static_cast<std::int16_t>(reinterpret_cast<const std::int32_t*>(plane)[slot] >> 16);
    case AV_SAMPLE_FMT_FLT: {
        const float v = reinterpret_cast<const float*>(plane)[slot];
        return static_cast<std::int16_t>(std::max(-1.0f, std::min(1.0f, v)) * 32767.0f);
    }
    case AV_SAMPLE_FMT_DBL: {
        const double v = reinterpret_cast<const double*>(plane)[slot];
        return static_cast<std::int16_t>(std::max(-1.0, std::min(1.0, v)) * 32767.0);
    }
    default: return 0;
    }
}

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
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) drain();
            av_packet_unref(packet);
        }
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
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HRSRC resource = FindResourceA(nullptr, sound, "WAVE");
        if (!resource) return FALSE;
        return PlayWaveBytes(LockResource(LoadResource(nullptr, resource)), SizeofResource(nullptr, resource), flags);
    }
    if (flags & SND_MEMORY) {
        // A memory sound carries its size in its RIFF header.
        const auto* p = reinterpret_cast<const BYTE*>(sound);
        if (std::memcmp(p, "RIFF", 4) != 0) return FALSE;
        return PlayWaveBytes(p, static_cast<std::size_t>(Le(p + 4, 4)) + 8, flags);
    }
    std::ifstream in(sound, std::ios::binary);
    if (!in) return FALSE;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return PlayWaveBytes(bytes.data(), bytes.size(), flags & ~static_cast<DWORD>(SND_ASYNC));
}

struct CSoundFilePlayer::Impl {
    Pcm pcm;
    bool open = false;
    COutput output;
};

CSoundFilePlayer::CSoundFilePlayer() : m_impl(std::make_unique<Impl>()) {}
CSoundFilePlayer::~CSoundFilePlayer() = default;

bool CSoundFilePlayer::Open(const std::string& path)
{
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
    snd_lib_error_set_handler(SilentAlsaErrors);
    snd_pcm_t* device = nullptr;
    if (snd_pcm_open(&device, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_close(device);
    return true;
}
