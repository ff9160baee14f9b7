/*
 * Turns single pictures into compressed packets with FFmpeg. Open picks the encoder and its pixel
 * format, then allocates one codec context, frame and packet that later pictures reuse. Encode
 * converts the caller's rows into that frame through a cached scaler, sends it and collects its
 * packet in the same call. Release frees everything, and serves Close, failed opens and the
 * destructor alike.
 */
#include "platform/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

constexpr DWORD FourCC(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte, so the code reads in order when stored
    // little-endian. The BYTE casts keep a negative char from spreading its sign into the upper
    // bytes.
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

}  // namespace

struct CVideoEncoder::Impl {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    Settings settings;
    std::vector<BYTE> extradata;

    ~Impl() { Release(); }
    // The free calls accept null, so a half-finished Open can be released too. The av calls null
    // their pointers themselves; the scaler has to be reset by hand.
    void Release()
    {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        extradata.clear();
    }
};

CVideoEncoder::CVideoEncoder() : m(std::make_unique<Impl>()) {}
CVideoEncoder::~CVideoEncoder() = default;

bool CVideoEncoder::Open(const Settings& s)
{
    Close();
    av_log_set_level(AV_LOG_QUIET);
    Impl& d = *m;
    // Stored before the checks, so GetFourCC and GetBitCount answer for the last settings passed
    // in, even after a failed Open or a Close.
    d.settings = s;
    if (s.width < 1 || s.height < 1 || s.timeBaseNum < 1 || s.timeBaseDen < 1) return false;
    AVCodecID id = AV_CODEC_ID_MPEG4;
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
    // The format chosen here is what Encode's scaler converts to. ARGB carries alpha for QuickTime
    // Animation, while 0RGB32 ignores the fourth byte.
    switch (s.codec) {
    case kMjpeg: id = AV_CODEC_ID_MJPEG; format = AV_PIX_FMT_YUVJ420P; break;
    case kMpeg4: id = AV_CODEC_ID_MPEG4; format = AV_PIX_FMT_YUV420P; break;
    case kFfv1: id = AV_CODEC_ID_FFV1; format = AV_PIX_FMT_0RGB32; break;
    case kQtrle: id = AV_CODEC_ID_QTRLE; format = AV_PIX_FMT_ARGB; break;
    }
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (!encoder) return false;
    d.codec = avcodec_alloc_context3(encoder);
    d.frame = av_frame_alloc();
    d.packet = av_packet_alloc();
    if (!d.codec || !d.frame || !d.packet) {
        Close();
        return false;
    }
    AVCodecContext* c = d.codec;
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = format;
    c->time_base = AVRational{s.timeBaseNum, s.timeBaseDen};
    // The inverse of the time base, which means one tick for each frame.
    c->framerate = AVRational{s.timeBaseDen, s.timeBaseNum};
    // B-frames or frame threads would hold packets back, and Encode expects one straight after
    // each frame it sends.
    c->max_b_frames = 0;
    c->thread_count = 1;
    c->gop_size = s.keyInterval > 0 ? s.keyInterval : 12;
    if (s.globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (s.codec == kMjpeg || s.codec == kMpeg4) {
        if (s.dataRate > 0) {
            // Bytes become bits, widened first so that a large rate does not overflow an int.
            c->bit_rate = static_cast<std::int64_t>(s.dataRate) * 8;
        } else {
            // Quality 100 is the finest quantiser (2), quality 1 the coarsest (31).
            const int q = 31 - (std::clamp(s.quality, 1, 100) - 1) * 29 / 99;
            // Quality 75 gives 74 * 29 / 99 = 21 in whole numbers, so the quantiser is 31 - 21 =
            // 10. FF_QP2LAMBDA scales it to the units global_quality uses.
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * q;
        }
    }
    if (s.codec == kMjpeg) c->color_range = AVCOL_RANGE_JPEG;
    if (avcodec_open2(c, encoder, nullptr) < 0) {
        Close();
        return false;
    }
    // Read only after avcodec_open2, since the encoder produces these bytes while opening. The
    // copy stays empty for a codec that has none.
    if (c->extradata && c->extradata_size > 0) d.extradata.assign(c->extradata, c->extradata + c->extradata_size);
    d.frame->format = c->pix_fmt;
    d.frame->width = c->width;
    d.frame->height = c->height;
    // The buffer is sized from the format, width and height, so those must be set first.
    if (av_frame_get_buffer(d.frame, 0) < 0) {
        Close();
        return false;
    }
    return true;
}

void CVideoEncoder::Close() { m->Release(); }
bool CVideoEncoder::IsOpen() const { return m->codec != nullptr; }
const std::vector<BYTE>& CVideoEncoder::GetExtradata() const { return m->extradata; }
// The context still belongs to this object and the pointer dies with Close or the next Open.
void* CVideoEncoder::GetContext() const { return m->codec; }

DWORD CVideoEncoder::GetFourCC() const
{
    switch (m->settings.codec) {
    case kMjpeg: return FourCC('M', 'J', 'P', 'G');
    case kMpeg4: return FourCC('F', 'M', 'P', '4');
    case kFfv1: return FourCC('F', 'F', 'V', '1');
    case kQtrle: return FourCC('r', 'l', 'e', ' ');
    }
    return 0;
}

int CVideoEncoder::GetBitCount() const
{
    switch (m->settings.codec) {
    case kMjpeg:
    case kMpeg4: return 24;
    case kFfv1:
    case kQtrle: return 32;
    }
    return 24;
}

bool CVideoEncoder::Encode(const BYTE* pixels, int stride, Input input, std::int64_t time, std::vector<BYTE>& out,
                           bool& key)
{
    Impl& d = *m;
    if (!d.codec || !pixels) return false;
    const int w = d.codec->width, h = d.codec->height;
    const AVPixelFormat from = input == kBgr24BottomUp ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    // The scaler is kept while size and formats stay the same; a change of input layout between
    // calls makes a new one.
    d.scaler = sws_getCachedContext(d.scaler, w, h, from, w, h, d.codec->pix_fmt,
                                    SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    // The encoder may still hold a reference to the last picture's buffer, in which case the frame
    // gets a fresh one instead of overwriting it.
    if (!d.scaler || av_frame_make_writable(d.frame) < 0) return false;
    const std::uint8_t* src[4] = {pixels, nullptr, nullptr, nullptr};
    int srcStride[4] = {stride, 0, 0, 0};
    if (input == kBgr24BottomUp) {
        // Starts at the last row in memory and steps backwards to get the top row first. With 3
        // rows of 12 bytes, reading starts at offset 24, then 12, then 0.
        src[0] = pixels + static_cast<std::size_t>(h - 1) * stride;
        srcStride[0] = -stride;
    }
    sws_scale(d.scaler, src, srcStride, 0, h, d.frame->data, d.frame->linesize);
    d.frame->pts = time;
    if (avcodec_send_frame(d.codec, d.frame) < 0) return false;
    const int got = avcodec_receive_packet(d.codec, d.packet);
    // No packet counts as failure, and out and key then keep their old values.
    if (got < 0) return false;
    out.assign(d.packet->data, d.packet->data + d.packet->size);
    if (d.settings.codec == kMjpeg && out.size() >= 2 && out[out.size() - 2] == 0xFF && out.back() == 0xD9) {
        // FFmpeg's own JPEG reader, finishing a scan of smooth pictures, steps up to two bytes
        // past its end and so misses the end-of-image marker: it warns and makes one up. Fill
        // bytes (0xFF), which JPEG allows before any marker, keep the marker where it looks.
        constexpr std::size_t kFillBytes = 4;
        // The bytes go in before the marker, so an ending of FF D9 becomes FF FF FF FF FF D9.
        out.insert(out.end() - 2, kFillBytes, 0xFF);
    }
    key = (d.packet->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_unref(d.packet);
    return true;
}
