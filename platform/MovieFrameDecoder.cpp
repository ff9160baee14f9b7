#include "platform/MovieFrameDecoder.h"

#include "platform/AviHeaders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

struct CMovieFrameDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    Layout layout = kBgraTopDown;
    int width = 0, height = 0, frameCount = 0, stride = 0;
    double rate = 0;
    AVRational timeBase{1, 1};
    std::int64_t startTime = 0;
    int current = -1;      // index of the frame in the picture
    bool drained = false;  // the decoder gave its last frame
    bool flushing = false; // the demuxer ended; the decoder is being drained
    std::vector<BYTE> picture;
    bool havePicture = false;
    int pictureIndex = -1;  // the frame the picture shows

    std::string path;

    ~Impl() { Release(); }

    void CloseInput()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        stream = -1;
    }

    // Opens the file and the decoder of its video stream, at the start.
    bool OpenInput()
    {
        CloseInput();
        current = -1;
        drained = false;
        flushing = false;
        if (!AviHeadersFit(path) || avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
            format = nullptr;
            return false;
        }
        const AVCodec* decoder = nullptr;
        if (avformat_find_stream_info(format, nullptr) < 0 ||
            (stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0 || !decoder)
            return false;
        codec = avcodec_alloc_context3(decoder);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return codec && packet && frame &&
               avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
               avcodec_open2(codec, decoder, nullptr) >= 0;
    }

    void Release()
    {
        sws_freeContext(scaler);
        scaler = nullptr;
        CloseInput();
        stream = -1;
        current = -1;
        havePicture = false;
        pictureIndex = -1;
        picture.clear();
    }

    int IndexOf(const AVFrame* f) const
    {
        const std::int64_t ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return current + 1;
        const double seconds = static_cast<double>(ts - startTime) * av_q2d(timeBase);
        const double index = std::floor(seconds * rate + 0.5);
        // A damaged file's timestamp can lie anywhere; the frame count is an int, so an index
        // beyond it is held at its ends (and one that is no number follows the last frame).
        if (std::isnan(index)) return current + 1;
        return static_cast<int>(std::clamp(index, static_cast<double>(std::numeric_limits<int>::min()),
                                           static_cast<double>(std::numeric_limits<int>::max())));
    }

    // Decodes the next frame into `frame`; false at the end or on an error.
    bool DecodeOne()
    {
        for (;;) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) return true;
            if (got != AVERROR(EAGAIN)) {
                drained = true;
                return false;
            }
            if (flushing) {
                drained = true;
                return false;
            }
            bool sent = false;
            while (!sent) {
                const int read = av_read_frame(format, packet);
                if (read < 0) {
                    avcodec_send_packet(codec, nullptr);
                    flushing = true;
                    break;
                }
                if (packet->stream_index == stream) {
                    // A damaged packet is dropped; the next one may decode.
                    sent = avcodec_send_packet(codec, packet) == 0;
                }
                av_packet_unref(packet);
            }
        }
    }

    bool Convert()
    {
        if (frame->width != width || frame->height != height) return false;
        scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                                      layout == kBgraTopDown ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_BITEXACT, nullptr,
                                      nullptr, nullptr);
        if (!scaler) return false;
        std::uint8_t* dst[4] = {picture.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        if (layout == kBgr24BottomUp) {
            // A DIB runs bottom row first: write from the last row upwards.
            dst[0] = picture.data() + static_cast<std::size_t>(height - 1) * stride;
            dstStride[0] = -stride;
        }
        sws_scale(scaler, frame->data, frame->linesize, 0, height, dst, dstStride);
        havePicture = true;
        pictureIndex = current;
        return true;
    }

    // Decodes the next frame; its picture is made only when convert is set (or it is the target).
    const BYTE* Next(int target = -1)
    {
        if (drained || !DecodeOne()) return nullptr;
        const int index = IndexOf(frame);
        current = index > current ? index : current + 1;
        bool ok = true;
        if (current >= target) ok = Convert();
        av_frame_unref(frame);
        return ok ? picture.data() : nullptr;
    }

    bool SeekBefore(int index)
    {
        const double seconds = index / rate;
        const std::int64_t target = startTime + static_cast<std::int64_t>(std::floor(seconds / av_q2d(timeBase)));
        if (av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD) < 0) {
            // A file that cannot seek is read again from its start.
            return OpenInput();
        }
        avcodec_flush_buffers(codec);
        drained = false;
        flushing = false;
        current = -1;
        return true;
    }
};

CMovieFrameDecoder::CMovieFrameDecoder() : m(std::make_unique<Impl>()) {}
CMovieFrameDecoder::~CMovieFrameDecoder() = default;

bool CMovieFrameDecoder::Open(const std::string& path, Layout layout)
{
    Close();
    av_log_set_level(AV_LOG_QUIET);
    Impl& d = *m;
    d.layout = layout;
    d.path = path;
    if (!d.OpenInput()) {
        Close();
        return false;
    }
    AVStream* s = d.format->streams[d.stream];
    d.width = d.codec->width;
    d.height = d.codec->height;
    const AVRational rate = av_guess_frame_rate(d.format, s, nullptr);
    d.rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    d.timeBase = s->time_base;
    d.startTime = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    // A count or a duration is only what the header claims: no frame takes less than a byte of
    // the file, so a movie that claims more frames than its file has bytes is refused.
    const int64_t fileBytes = d.format->pb ? avio_size(d.format->pb) : -1;
    const double mostFrames = fileBytes > 0 ? std::min(static_cast<double>(fileBytes), 2147483647.0) : 2147483647.0;
    double frames = 0;
    if (s->nb_frames > 0) {
        frames = static_cast<double>(s->nb_frames);
    } else {
        double seconds = 0;
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            seconds = static_cast<double>(s->duration) * av_q2d(s->time_base);
        else if (d.format->duration > 0)
            seconds = static_cast<double>(d.format->duration) / AV_TIME_BASE;
        frames = std::floor(seconds * d.rate + 0.5);
    }
    if (!(frames >= 0.0 && frames <= mostFrames)) {
        Close();
        return false;
    }
    d.frameCount = static_cast<int>(frames);
    if (d.frameCount <= 0) {
        // Neither count nor duration (Flash movies): count the stream's packets, then start over.
        int packets = 0;
        while (av_read_frame(d.format, d.packet) >= 0) {
            if (d.packet->stream_index == d.stream) ++packets;
            av_packet_unref(d.packet);
        }
        d.frameCount = packets;
        if (!d.OpenInput()) {
            Close();
            return false;
        }
    }
    if (d.width < 1 || d.height < 1 || d.width > 16384 || d.height > 16384 || d.frameCount < 0) {
        Close();
        return false;
    }
    d.stride = layout == kBgraTopDown ? d.width * 4 : (d.width * 3 + 3) & ~3;
    d.picture.assign(static_cast<std::size_t>(d.stride) * d.height, 0);
    return true;
}

void CMovieFrameDecoder::Close() { m->Release(); }
bool CMovieFrameDecoder::IsOpen() const { return m->codec != nullptr; }
int CMovieFrameDecoder::GetWidth() const { return m->width; }
int CMovieFrameDecoder::GetHeight() const { return m->height; }
int CMovieFrameDecoder::GetFrameCount() const { return m->frameCount; }
double CMovieFrameDecoder::GetFrameRate() const { return m->rate; }
int CMovieFrameDecoder::GetStride() const { return m->stride; }
int CMovieFrameDecoder::GetCurrentIndex() const { return m->current; }
const BYTE* CMovieFrameDecoder::GetPicture() const { return m->havePicture ? m->picture.data() : nullptr; }

const BYTE* CMovieFrameDecoder::NextFrame()
{
    if (!IsOpen()) return nullptr;
    return m->Next();
}

const BYTE* CMovieFrameDecoder::GetFrame(int index)
{
    Impl& d = *m;
    if (!IsOpen() || index < 0) return nullptr;
    if (index == d.current && d.havePicture && d.pictureIndex == index) return d.picture.data();
    if (index <= d.current || index > d.current + 1) {
        if (!d.SeekBefore(index)) return nullptr;
    }
    // Decode forward to the frame; the last frame reached stands for one the stream lacks.
    while (d.current < index)
        if (!d.Next(index)) break;
    return d.havePicture && d.pictureIndex == d.current && d.current >= 0 ? d.picture.data() : nullptr;
}
