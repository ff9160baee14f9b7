/*
 * Makes a QuickTime movie in two stages. Create opens the encoder and a scratch file, AddFrame
 * encodes pictures into that file and notes each one in m_frames, and AddSound gathers the PCM
 * sound in memory. Close, or the destructor if the movie is still open, then runs Finish, which
 * builds the container from the three. Frames and sound are refused unless Create has succeeded.
 */
#include "platform/QtCode.h"

#include "platform/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Frame times and durations count in this unit: a duration of 20 is 1/30 second. The "600" given
// to the muxer in Finish must agree with it.
constexpr int kTicksPerSecond = 600;

class CMovCode final : public CCode {
public:
    // Finishes a movie that was never closed, though its result is lost here. Finish reads
    // m_store, so the scratch file is closed after it; being a tmpfile, it vanishes then.
    ~CMovCode() override
    {
        if (m_open) Finish();
        if (m_store) std::fclose(m_store);
    }

    // Read only by Create, so a change made later does not affect the movie already open.
    void SetCompression(int index) override { m_compression = index; }

    // Gives 1 only for a movie put together without error. A second call gives 0, as Finish has
    // cleared m_open.
    int Close() override { return m_open && Finish() ? 1 : 0; }

    int Create(const char* path, int width, int height) override
    {
        if (m_open || !path || width < 1 || height < 1 || width > 16384 || height > 16384) return 0;
        m_width = width;
        m_height = height;
        CVideoEncoder::Settings s;
        s.codec = m_compression == kLossless ? CVideoEncoder::kQtrle : CVideoEncoder::kMpeg4;
        s.quality = m_compression == kHigh ? 95 : 75;
        s.keyInterval = 12;
        s.timeBaseNum = 1;
        s.timeBaseDen = kTicksPerSecond;
        // The movie format keeps the codec's setup data once in its header rather than in the
        // frames.
        s.globalHeader = true;
        const bool even = s.codec == CVideoEncoder::kMpeg4;
        // MPEG-4 pictures are rounded up to even sides: 641 becomes 642 and 640 stays. The
        // lossless codec keeps the size given.
        s.width = even ? (width + 1) & ~1 : width;
        s.height = even ? (height + 1) & ~1 : height;
        if (!m_encoder.Open(s)) return 0;
        // The coded frames wait in a scratch file until the movie is put together.
        m_store = std::tmpfile();
        if (!m_store) return 0;
        // Check now that the target can be written, as the export expects of a nonzero result.
        std::FILE* probe = std::fopen(path, "wb");
        if (!probe) return 0;
        // Opening for writing has already emptied any file of that name; Finish opens the path
        // again for the movie itself.
        std::fclose(probe);
        m_path = path;
        m_codedWidth = s.width;
        m_codedHeight = s.height;
        m_padded.assign(static_cast<std::size_t>(s.width) * s.height, 0);
        m_open = true;
        return 1;
    }

    // Expects rows of m_width pixels without gaps, top row first. The frame starts where the
    // previous one ended, and time moves on only once the frame is stored.
    int AddFrame(const DWORD* pixels, int duration) override
    {
        if (!m_open || !pixels || duration < 1) return 0;
        const int w = m_codedWidth, h = m_codedHeight;
        const DWORD* source = pixels;
        // Fills the added column and row by repeating the picture's edge, so no foreign colour
        // borders it. For 5 by 3 coded as 6 by 4, row 3 repeats row 2 and column 5 repeats column
        // 4.
        if (w != m_width || h != m_height) {
            for (int y = 0; y < h; ++y) {
                const DWORD* from = pixels + static_cast<std::size_t>(std::min(y, m_height - 1)) * m_width;
                DWORD* to = m_padded.data() + static_cast<std::size_t>(y) * w;
                std::copy_n(from, m_width, to);
                for (int x = m_width; x < w; ++x) to[x] = from[m_width - 1];
            }
            source = m_padded.data();
        }
        std::vector<BYTE> packet;
        bool key = false;
        if (!m_encoder.Encode(reinterpret_cast<const BYTE*>(source), w * 4, CVideoEncoder::kBgraTopDown, m_time, packet,
                              key))
            return 0;
        if (std::fwrite(packet.data(), 1, packet.size(), m_store) != packet.size()) return 0;
        m_frames.push_back({m_time, duration, static_cast<int>(packet.size()), key});
        m_time += duration;
        return 1;
    }

    // Pulls sound until the callback returns nonzero or delivers no bytes, replacing any sound
    // added before. The result is 0 if not even one whole block arrived.
    int AddSound(const WAVEFORMATEX& format, void* context, CodeReadCallback read) override
    {
        // The block size must match the other fields, as for 16-bit stereo: 2 * 16 / 8 = 4.
        if (!m_open || !read || format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels < 1 || format.nChannels > 8 ||
            (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) || format.nSamplesPerSec == 0 ||
            format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
            return 0;
        m_wave = format;
        m_sound.clear();
        std::vector<BYTE> piece(65536);
        DWORD got = 0;
        while (read(context, piece.data(), static_cast<DWORD>(piece.size()), &got) == 0 && got > 0)
            m_sound.insert(m_sound.end(), piece.begin(), piece.begin() + got);
        // Cuts off an incomplete block at the end: 1003 bytes in blocks of 4 leave 1000.
        m_sound.resize(m_sound.size() - m_sound.size() % format.nBlockAlign);
        m_hasSound = !m_sound.empty();
        return m_hasSound ? 1 : 0;
    }

private:
    // Time and duration are in ticks, size in bytes. The scratch file has no marks between frames,
    // so these sizes are what divides it.
    struct StoredFrame {
        std::int64_t time;
        int duration;
        int size;
        bool key;
    };

    bool Finish()
    {
        // Cleared first so that neither Close nor the destructor can run this twice. Once the
        // container context exists, a failure only clears ok, so the clean-up at the end still
        // takes place.
        m_open = false;
        AVFormatContext* out = nullptr;
        if (avformat_alloc_output_context2(&out, nullptr, "mov", m_path.c_str()) < 0 || !out) return false;
        // The video stream's parameters come from the encoder, which must therefore still be open
        // here.
        const auto* codec = static_cast<const AVCodecContext*>(m_encoder.GetContext());
        AVStream* video = avformat_new_stream(out, nullptr);
        bool ok = video && avcodec_parameters_from_context(video->codecpar, codec) >= 0;
        if (ok) video->time_base = AVRational{1, kTicksPerSecond};
        AVStream* audio = nullptr;
        if (ok && m_hasSound) {
            audio = avformat_new_stream(out, nullptr);
            ok = audio != nullptr;
            if (ok) {
                AVCodecParameters* p = audio->codecpar;
                p->codec_type = AVMEDIA_TYPE_AUDIO;
                // PCM sound of 8 bits in wave format is unsigned, that of 16 bits signed and
                // little-endian.
                p->codec_id = m_wave.wBitsPerSample == 16 ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
                p->sample_rate = static_cast<int>(m_wave.nSamplesPerSec);
                av_channel_layout_default(&p->ch_layout, m_wave.nChannels);
                p->bits_per_coded_sample = m_wave.wBitsPerSample;
                p->block_align = m_wave.nBlockAlign;
                // One tick for each sample block, so a block's number is its time.
                audio->time_base = AVRational{1, p->sample_rate};
            }
        }
        if (ok && !(out->oformat->flags & AVFMT_NOFILE)) ok = avio_open(&out->pb, m_path.c_str(), AVIO_FLAG_WRITE) >= 0;
        if (ok) {
            // The movie counts time in the export's own ticks.
            AVDictionary* options = nullptr;
            av_dict_set(&options, "video_track_timescale", "600", 0);
            ok = avformat_write_header(out, &options) >= 0;
            // Frees the options the muxer left unused.
            av_dict_free(&options);
        }
        AVPacket* packet = av_packet_alloc();
        if (ok && packet) {
            // The file stands at its end after the last AddFrame. From the start, frames come back
            // in the order of m_frames.
            std::rewind(m_store);
            std::vector<BYTE> data;
            for (const StoredFrame& f : m_frames) {
                data.resize(static_cast<std::size_t>(f.size));
                if (std::fread(data.data(), 1, data.size(), m_store) != data.size() || av_new_packet(packet, f.size) < 0) {
                    ok = false;
                    break;
                }
                std::copy(data.begin(), data.end(), packet->data);
                packet->stream_index = video->index;
                // Writing the header may change a stream's time base, so the times are converted
                // to the one now in force instead of being copied.
                packet->pts = packet->dts = av_rescale_q(f.time, AVRational{1, kTicksPerSecond}, video->time_base);
                packet->duration = av_rescale_q(f.duration, AVRational{1, kTicksPerSecond}, video->time_base);
                packet->flags = f.key ? AV_PKT_FLAG_KEY : 0;
                // The write comes before "&& ok", so it is made even after an earlier failure, and
                // that failure is not forgotten.
                ok = av_write_frame(out, packet) >= 0 && ok;
                av_packet_unref(packet);
            }
            if (audio) {
                const std::size_t block = m_wave.nBlockAlign, perPacket = 4096;
                // Packets hold 4096 whole blocks, the last one perhaps fewer. In 16-bit stereo
                // that is 16384 bytes, and the second packet starts at time 16384 / 4 = 4096.
                for (std::size_t at = 0; at < m_sound.size(); at += perPacket * block) {
                    const std::size_t bytes = std::min(perPacket * block, m_sound.size() - at);
                    if (av_new_packet(packet, static_cast<int>(bytes)) < 0) {
                        ok = false;
                        break;
                    }
                    std::copy_n(m_sound.begin() + static_cast<std::ptrdiff_t>(at), bytes, packet->data);
                    packet->stream_index = audio->index;
                    packet->pts = packet->dts =
                        av_rescale_q(static_cast<std::int64_t>(at / block), AVRational{1, static_cast<int>(m_wave.nSamplesPerSec)},
                                     audio->time_base);
                    packet->duration = av_rescale_q(static_cast<std::int64_t>(bytes / block),
                                                    AVRational{1, static_cast<int>(m_wave.nSamplesPerSec)}, audio->time_base);
                    packet->flags = AV_PKT_FLAG_KEY;
                    ok = av_write_frame(out, packet) >= 0 && ok;
                    av_packet_unref(packet);
                }
            }
            // Reached only when the header was written, which the trailer requires.
            ok = av_write_trailer(out) >= 0 && ok;
        } else {
            ok = false;
        }
        av_packet_free(&packet);
        if (out->pb && !(out->oformat->flags & AVFMT_NOFILE)) {
            // Flushing first brings out errors of data still buffered, so that a full disk makes
            // the result false.
            avio_flush(out->pb);
            ok = out->pb->error >= 0 && ok;
            ok = avio_closep(&out->pb) >= 0 && ok;
        }
        avformat_free_context(out);
        m_encoder.Close();
        return ok;
    }

    int m_compression = kNormal;
    bool m_open = false;
    std::string m_path;
    int m_width = 0;
    int m_height = 0;
    // The size given to the encoder, at most one pixel larger each way than m_width and m_height.
    int m_codedWidth = 0;
    int m_codedHeight = 0;
    CVideoEncoder m_encoder;
    std::FILE* m_store = nullptr;
    std::vector<StoredFrame> m_frames;
    std::vector<DWORD> m_padded;
    // Start of the next frame in ticks, which is also the length of the movie so far.
    std::int64_t m_time = 0;
    bool m_hasSound = false;
    WAVEFORMATEX m_wave{};
    std::vector<BYTE> m_sound;
};

}  // namespace

// The caller owns the object and must delete it.
CCode* CreateQTCode() { return new CMovCode; }
