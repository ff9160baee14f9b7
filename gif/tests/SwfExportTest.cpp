// The Flash (SWF) movie: its tags as our own walker reads them, FFmpeg reading the bitmaps and
// the sound, the MP3 path from WAVE files, and the HTML page.

#include "gif/SwfExport.h"
#include "platform/MessageBox.h"

#include "gif/DibImage.h"
#include "gif/tests/GifTestUtil.h"
#include "media/ImageCodecs.h"
#include "platform/Shell.h"
#include "platform/SwfMovie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using giftest::HaveTool;
using giftest::ReadAll;
using giftest::Shell;

namespace {

// Holds a fresh directory for one test and deletes it with everything inside when it leaves scope,
// also when a failed ASSERT returns early. Paths from File are therefore useful only while the
// object lives.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/swf-test-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// The parts of an SWF file the player uses, read back tag by tag.
struct SwfTags {
    // Becomes true only when an End tag is found and is the last thing in the file. Every early
    // return of WalkSwf leaves it false, with whatever was read until then still filled in.
    bool ok = false;
    int version = 0;
    // Xmin, Xmax, Ymin, Ymax in the order stored, so the movie's width is at index 1 and its
    // height at index 3.
    std::int32_t rect[4] = {};
    double rate = 0;
    // The count the header declares; Count(kSwfShowFrame) gives the frames really present, and
    // tests compare both with the expected number.
    int frameCount = 0;
    struct Tag {
        int code;
        // The bytes after the tag's header, whether the header had the short or the long form.
        std::vector<BYTE> body;
    };
    std::vector<Tag> tags;

    int Count(int code) const
    {
        int n = 0;
        for (const Tag& t : tags) n += t.code == code;
        return n;
    }
};

// Reads the fixed header, then the bit-packed rectangle, the rate and the frame count, and last
// the tag list. Each part starts where the one before it ended, so the order of the reads cannot
// change.
SwfTags WalkSwf(const std::vector<BYTE>& f)
{
    SwfTags s;
    // Only the uncompressed form, signature FWS, is walked; a compressed movie comes back with ok
    // false.
    if (f.size() < 12 || f[0] != 'F' || f[1] != 'W' || f[2] != 'S') return s;
    s.version = f[3];
    // The little-endian length counts the whole file, header included. The top byte is widened to
    // unsigned before the shift, as shifting it by 24 as an int could reach the sign bit.
    const std::uint32_t length = f[4] | (f[5] << 8) | (f[6] << 16) | (static_cast<std::uint32_t>(f[7]) << 24);
    if (length != f.size()) return s;
    // The rectangle starts at byte 8, right after the signature, version and length, and is
    // counted in bits because its fields do not end on byte boundaries.
    std::size_t bit = 8 * 8;
    // Takes the next n bits, highest bit of each byte first, and moves the shared position on.
    auto bits = [&](int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((f[bit / 8] >> (7 - bit % 8)) & 1);
        return v;
    };
    const int nbits = static_cast<int>(bits(5));
    for (int i = 0; i < 4; ++i) {
        std::uint32_t v = bits(nbits);
        // Sign extension: the fields are signed numbers of nbits bits. With nbits 13, bit 12 is
        // the sign, and when it is set bits 13 to 31 are filled with ones, so 0x1FFF becomes -1.
        if (v & (1u << (nbits - 1))) v |= ~((1u << nbits) - 1);
        s.rect[i] = static_cast<std::int32_t>(v);
    }
    // What follows the rectangle is byte-aligned. With 13-bit fields it takes 5 + 4 * 13 = 57
    // bits, ends at bit 121, and the rate is read from byte (121 + 7) / 8 = 16.
    std::size_t pos = (bit + 7) / 8;
    // 8.8 fixed point, low byte first: the bytes 00 0C are 12 + 0 / 256 = 12 frames a second.
    s.rate = f[pos + 1] + f[pos] / 256.0;
    s.frameCount = f[pos + 2] | (f[pos + 3] << 8);
    pos += 4;
    while (pos + 2 <= f.size()) {
        // The upper ten bits are the tag code and the lower six the body length. Code 9 with 3
        // body bytes is 9 * 64 + 3 = 579, stored as 43 02.
        const unsigned head = f[pos] | (f[pos + 1] << 8);
        pos += 2;
        std::size_t len = head & 0x3F;
        // A length of 63 is an escape, not a size: the real length follows as 32 bits. A body of
        // 63 bytes or more needs this form.
        if (len == 0x3F) {
            if (pos + 4 > f.size()) return s;
            len = f[pos] | (f[pos + 1] << 8) | (f[pos + 2] << 16) | (static_cast<std::size_t>(f[pos + 3]) << 24);
            pos += 4;
        }
        // A tag that claims more bytes than are left ends the walk before the copy, which would
        // otherwise read past the vector.
        if (pos + len > f.size()) return s;
        s.tags.push_back({static_cast<int>(head >> 6), std::vector<BYTE>(f.begin() + static_cast<long>(pos),
                                                                         f.begin() + static_cast<long>(pos + len))});
        pos += len;
        // Nothing may follow the End tag, so leftover bytes make the file count as bad. Running
        // out of tags without meeting End also leaves ok false, through the last return.
        if ((head >> 6) == kSwfEnd) {
            s.ok = pos == f.size();
            return s;
        }
    }
    return s;
}

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before another program opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A sine WAVE file of seconds length.
void WriteSineWave(const std::string& path, int rate, int channels, int bits, double seconds)
{
    // A frame here is one sample for each channel: 22050 Hz for 2 s gives 44100 frames, whatever
    // the channel count.
    const int frames = static_cast<int>(rate * seconds);
    std::vector<BYTE> data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // Half of full scale, so nothing clips. Channel 0 carries 440 Hz and channel 1 carries
            // 880 Hz, which makes the two channels differ.
            const double v = 0.5 * std::sin(2 * M_PI * 440.0 * (c + 1) * i / rate);
            // WAVE stores 8-bit samples unsigned around 128, here 64 to 192, but 16-bit samples
            // signed and low byte first.
            if (bits == 8) {
                data.push_back(static_cast<BYTE>(128 + std::lround(v * 127)));
            } else {
                const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
                data.push_back(static_cast<BYTE>(s & 0xFF));
                data.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
            }
        }
    auto u32 = [](std::vector<BYTE>& out, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<BYTE>(v >> (8 * k)));
    };
    auto u16 = [](std::vector<BYTE>& out, unsigned v) {
        out.push_back(static_cast<BYTE>(v & 0xFF));
        out.push_back(static_cast<BYTE>(v >> 8));
    };
    std::vector<BYTE> f = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make the 36.
    u32(f, static_cast<std::uint32_t>(36 + data.size()));
    // Going through a std::string keeps the literal's terminating zero out of the file, which
    // would shift every later field by a byte.
    for (char c : std::string("WAVEfmt ")) f.push_back(static_cast<BYTE>(c));
    u32(f, 16);
    // Format 1 is plain PCM, which goes with the 16-byte format chunk announced before it.
    u16(f, 1);
    u16(f, static_cast<unsigned>(channels));
    u32(f, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    u32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(f, static_cast<unsigned>(channels * bits / 8));
    u16(f, static_cast<unsigned>(bits));
    for (char c : std::string("data")) f.push_back(static_cast<BYTE>(c));
    u32(f, static_cast<std::uint32_t>(data.size()));
    f.insert(f.end(), data.begin(), data.end());
    WriteFile(path, f);
}

// ffprobe's answers for the first stream of a kind, as key=value lines.
std::map<std::string, std::string> Probe(const std::string& path, const std::string& stream)
{
    // Counting packets makes ffprobe read the whole stream. Its errors are discarded, so a file it
    // cannot read gives an empty map, and the callers' lookups then yield empty strings that fail
    // their comparisons.
    const std::string out =
        Shell("ffprobe -v error -count_packets -select_streams " + stream +
              ":0 -show_entries stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_packets,sample_rate,channels "
              "-of default=nw=1 '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> m;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        // Without a final newline end is npos, and substr cuts the huge count down to the rest of
        // the text; the loop then stops after this line.
        const std::string line = out.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return m;
}

bool HaveFfmpeg() { return HaveTool("ffprobe") && HaveTool("ffmpeg"); }

// A picture that changes from frame to frame: a soft bright blob moving over a gradient (the
// smooth edges of rendered shapes; hard colour edges would measure chroma upsampling instead).
std::vector<DWORD> Picture(int w, int h, int frame)
{
    std::vector<DWORD> p(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The blob's centre moves 25 pixels a frame: x is 20, 45, 70 and 95 for frames 0 to 3,
            // all inside the 128-pixel movie.
            const double dx = x - (20 + 25 * frame), dy = y - h / 2;
            const double blob = std::exp(-(dx * dx + dy * dy) / (2 * 12.0 * 12.0));
            // Blends from the gradient to the blob's colour: at the centre blob is 1 and the pixel
            // is (250, 230, 20), far away it nears 0 and the gradient remains.
            const auto mix = [blob](double base, double top) { return static_cast<DWORD>(std::lround(base + (top - base) * blob)); };
            const DWORD r = mix(x * 255.0 / w, 250), g = mix(60, 230), b = mix(y * 255.0 / h, 20);
            p[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    return p;
}

// Signal-to-noise ratio in decibels between packed RGB bytes and ARGB words, alpha left out. The
// byte vector must hold three bytes for each word.
double Psnr(const std::vector<BYTE>& rgb, const std::vector<DWORD>& argb)
{
    double se = 0;
    for (std::size_t i = 0; i < argb.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const double want = (argb[i] >> (16 - 8 * c)) & 0xFF;
            const double d = rgb[i * 3 + static_cast<std::size_t>(c)] - want;
            se += d * d;
        }
    const double mse = se / (argb.size() * 3.0);
    // Equal pictures have no error to divide by and get 99. Otherwise a mean square error of
    // 65.025 gives 10 * log10(1000) = 30 dB, and a tenth of that error gives 40.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

// Checks the tag structure with WalkSwf first, then has FFmpeg decode the same bytes, so the
// structural half still runs on a machine without FFmpeg.
TEST(SwfMovieTest, JpegFramesAreReadByFfmpegAtTheHeadersRate)
{
    const int w = 128, h = 96, n = 4;
    CSwfMovie movie;
    movie.SetRate(12);
    movie.SetDimension(w, h);
    movie.SetNumberOfFrames(n);
    std::vector<std::vector<DWORD>> pictures, decodes;
    for (int i = 0; i < n; ++i) {
        pictures.push_back(Picture(w, h, i));
        std::vector<BYTE> jpeg;
        ASSERT_TRUE(EncodeJpeg(pictures.back().data(), w, h, 75, jpeg));
        DecodedImage own;
        ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), own, false));
        // Our own decode of each JPEG is kept, so that FFmpeg's result can be judged apart from
        // the loss of the encoding itself.
        decodes.push_back(own.pixels);
        movie.AddJpegFrame(jpeg);
    }
    const std::vector<BYTE> bytes = movie.Build();
    const SwfTags s = WalkSwf(bytes);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.version, 5);
    // SWF measures in twips, 20 to a pixel: 128 pixels are 2560.
    EXPECT_EQ(s.rect[1], w * 20);
    EXPECT_EQ(s.rect[3], h * 20);
    EXPECT_EQ(s.rate, 12.0);
    EXPECT_EQ(s.frameCount, n);
    EXPECT_EQ(s.Count(kSwfShowFrame), n);
    EXPECT_EQ(s.Count(kSwfDefineBitsJpeg2), n);
    EXPECT_EQ(s.Count(kSwfDefineShape), n);
    ASSERT_EQ(s.tags[0].code, kSwfSetBackgroundColor);
    EXPECT_EQ(s.tags[0].body, (std::vector<BYTE>{255, 255, 255}));
    // A plain JFIF stream after the character id.
    for (const auto& t : s.tags)
        if (t.code == kSwfDefineBitsJpeg2) {
            EXPECT_EQ(t.body[2] << 8 | t.body[3], 0xFFD8);
        }
    // Each frame replaces the shape at depth 1.
    EXPECT_EQ(s.Count(kSwfPlaceObject2), n);
    // The first frame finds nothing at that depth to remove, hence one removal fewer than
    // pictures.
    EXPECT_EQ(s.Count(kSwfRemoveObject2), n - 1);

    if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
    TempFolder folder;
    const std::string path = folder.File("movie.swf");
    WriteFile(path, bytes);
    auto p = Probe(path, "v");
    EXPECT_EQ(p["codec_name"], "mjpeg");
    EXPECT_EQ(p["width"], "128");
    EXPECT_EQ(p["height"], "96");
    EXPECT_EQ(p["r_frame_rate"], "12/1");
    EXPECT_EQ(p["nb_read_packets"], std::to_string(n));
    Shell("ffmpeg -y -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 '" + folder.File("rgb") + "'");
    const std::vector<BYTE> rgb = ReadAll(folder.File("rgb"));
    // rgb24 has no row padding, so a frame is 128 * 96 * 3 = 36864 bytes and frame i starts at i
    // times that; the slices below rely on this size.
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w * h * 3 * n));
    for (int i = 0; i < n; ++i) {
        const std::vector<BYTE> one(rgb.begin() + i * w * h * 3, rgb.begin() + (i + 1) * w * h * 3);
        EXPECT_GE(Psnr(one, pictures[static_cast<std::size_t>(i)]), 30.0) << i;
        // FFmpeg reads the very JFIF stream: its decode matches ours but for rounding.
        EXPECT_GE(Psnr(one, decodes[static_cast<std::size_t>(i)]), 40.0) << i;
    }
}

// Compares the unpacked block byte by byte with the image, then builds a movie from the packed
// form and checks that both the tag walker and FFmpeg find the same data in it.
TEST(SwfMovieTest, LosslessFramesCarryThePaletteAndPaddedRows)
{
    // Widths that need row padding and one that needs none, with 16 and 256 colours.
    const struct {
        LONG w, h;
        int colours;
    } cases[] = {{5, 3, 16}, {128, 96, 256}, {7, 2, 2}};
    for (const auto& c : cases) {
        auto img = giftest::MakeFrame(c.w, c.h, c.colours, [](LONG x, LONG y) { return static_cast<int>(x * 3 + y * 5); });
        std::vector<BYTE> block;
        ASSERT_TRUE(MakeSwfLosslessBlock(*img, block));
        // Rows are rounded up to a multiple of 4 bytes: widths 5, 128 and 7 take 8, 128 and 8.
        const std::size_t row = static_cast<std::size_t>((c.w + 3) / 4 * 4);
        // The colour table at 4 bytes an entry, then the rows: 5 x 3 with 16 colours gives 64 + 24
        // = 88 bytes.
        ASSERT_EQ(block.size(), static_cast<std::size_t>(c.colours) * 4 + row * static_cast<std::size_t>(c.h)) << c.w;
        for (int i = 0; i < c.colours; ++i) {
            BYTE r, g, b;
            img->GetPaletteRgb(i, r, g, b);
            EXPECT_EQ(std::vector<BYTE>(block.begin() + i * 4, block.begin() + i * 4 + 4), (std::vector<BYTE>{r, g, b, 255}));
        }
        const BYTE* rows = block.data() + c.colours * 4;
        for (LONG y = 0; y < c.h; ++y)
            for (std::size_t x = 0; x < row; ++x) {
                // The expected index wraps at the colour count, and padding must be zero. With 16
                // colours, x 4 and y 1 give 12 + 5 = 17, so index 1.
                const BYTE want = x < static_cast<std::size_t>(c.w) ? static_cast<BYTE>((x * 3 + static_cast<std::size_t>(y) * 5) % static_cast<std::size_t>(c.colours)) : 0;
                ASSERT_EQ(rows[static_cast<std::size_t>(y) * row + x], want) << c.w << " " << x << "," << y;
            }

        std::vector<BYTE> packed;
        ASSERT_TRUE(CreateSwfLosslessBitmap(*img, packed));
        CSwfMovie movie;
        movie.SetRate(10);
        movie.SetDimension(c.w, c.h);
        movie.SetNumberOfFrames(2);
        movie.AddLosslessFrame(c.w, c.h, c.colours, packed);
        movie.AddLosslessFrame(c.w, c.h, c.colours, packed);
        const std::vector<BYTE> bytes = movie.Build();
        const SwfTags s = WalkSwf(bytes);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.Count(kSwfDefineBitsLossless2), 2);
        for (const auto& t : s.tags)
            if (t.code == kSwfDefineBitsLossless2) {
                EXPECT_EQ(t.body[2], 3);                                    // colour-mapped
                EXPECT_EQ(t.body[3] | (t.body[4] << 8), c.w);               // width
                EXPECT_EQ(t.body[5] | (t.body[6] << 8), c.h);               // height
                // Stored as the count less one, since 256 colours would not fit in a byte: 256 is
                // written as 255.
                EXPECT_EQ(t.body[7], c.colours - 1);                        // table size
            }

        // Goes on to the next case instead of skipping the test, so the checks above still run for
        // every size.
        if (!HaveFfmpeg()) continue;
        TempFolder folder;
        const std::string path = folder.File("lossless.swf");
        WriteFile(path, bytes);
        auto p = Probe(path, "v");
        EXPECT_EQ(p["codec_name"], "rawvideo") << c.w;
        EXPECT_EQ(p["pix_fmt"], "pal8") << c.w;
        EXPECT_EQ(p["nb_read_packets"], "2") << c.w;
        // The demuxed packet is the block's rows as they are, padding included (FFmpeg's pal8
        // decoder would read them unpadded).
        Shell("ffmpeg -y -v error -i '" + path + "' -map 0:v -c copy -f rawvideo '" + folder.File("raw") + "'");
        const std::vector<BYTE> raw = ReadAll(folder.File("raw"));
        const std::vector<BYTE> rowsOnly(block.begin() + c.colours * 4, block.end());
        // Two packets of rows without the colour table: 2 * 24 = 48 bytes for the 5 x 3 image. The
        // comparison after this covers the first packet.
        ASSERT_EQ(raw.size(), 2 * rowsOnly.size()) << c.w;
        EXPECT_TRUE(std::equal(rowsOnly.begin(), rowsOnly.end(), raw.begin())) << c.w;
    }
}

// Takes each wave through conversion, loading, the movie and FFmpeg. The three rates need
// reductions by 2, 1 and 4 to reach 11025 Hz, and between them cover mono, stereo, 8 and 16 bits.
TEST(SwfSoundTest, WaveFilesBecomeAnMp3StreamThatSetsTheFrameCount)
{
    TempFolder folder;
    const struct {
        const char* name;
        int rate, channels, bits;
    } cases[] = {{"mono22k.wav", 22050, 1, 16}, {"stereo11k8.wav", 11025, 2, 8}, {"stereo44k.wav", 44100, 2, 16}};
    for (const auto& c : cases) {
        const std::string wave = folder.File(c.name);
        WriteSineWave(wave, c.rate, c.channels, c.bits, 2.0);
        const std::string mp3 = ConvertSoundToMp3(40, wave, folder.path.string());
        ASSERT_FALSE(mp3.empty()) << c.name;
        // The MP3 must not be readable by the group.
        EXPECT_EQ(std::filesystem::status(mp3).permissions() & std::filesystem::perms::group_read,
                  std::filesystem::perms::none);
        CSwfSoundStream sound;
        ASSERT_TRUE(sound.LoadFile(mp3)) << c.name;
        EXPECT_EQ(sound.GetSampleRate(), 11025) << c.name;
        EXPECT_EQ(sound.GetChannels(), c.channels) << c.name;

        // Four pictures at 10 frames a second; the sound lasts 2 s: the movie runs as long as it.
        const int w = 32, h = 24, rate = 10;
        CSwfMovie movie;
        movie.SetRate(rate);
        movie.SetDimension(w, h);
        movie.SetNumberOfFrames(4);
        ASSERT_TRUE(movie.SetSoundStream(&sound));
        // Rounded up, so a partly filled last frame still counts: 22050 samples at 10 frames a
        // second need exactly 20 frames, 23155 need 22. The double keeps the division from
        // dropping the fraction early.
        const int need = static_cast<int>(std::ceil(sound.GetSampleCount() * double(rate) / 11025));
        EXPECT_EQ(sound.GetFrames(rate), need);
        EXPECT_GE(need, 20);
        // The longer of pictures and sound decides; a sound shorter than the four pictures would
        // leave the count at 4.
        movie.SetNumberOfFrames(std::max(4, need));
        for (int i = 0; i < 4; ++i) {
            std::vector<BYTE> jpeg;
            ASSERT_TRUE(EncodeJpeg(Picture(w, h, i).data(), w, h, 75, jpeg));
            movie.AddJpegFrame(jpeg);
        }
        const std::vector<BYTE> bytes = movie.Build();
        const SwfTags s = WalkSwf(bytes);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.frameCount, need);
        EXPECT_EQ(s.Count(kSwfShowFrame), need);
        // The later frames add no picture: the last one stays on show.
        EXPECT_EQ(s.Count(kSwfDefineBitsJpeg2), 4);
        EXPECT_EQ(s.Count(kSwfPlaceObject2), 4);
        long long samples = 0;
        // A stream block opens with its sample count, low byte first. The sum has to equal the
        // sound's total, so no samples may be lost or sent twice when the MP3 is split over the
        // frames.
        for (const auto& t : s.tags)
            if (t.code == kSwfSoundStreamBlock) samples += t.body[0] | (t.body[1] << 8);
        EXPECT_EQ(samples, sound.GetSampleCount());

        if (!HaveFfmpeg()) continue;
        const std::string path = folder.File(std::string(c.name) + ".swf");
        WriteFile(path, bytes);
        auto p = Probe(path, "a");
        EXPECT_EQ(p["codec_name"], "mp3") << c.name;
        EXPECT_EQ(p["sample_rate"], "11025") << c.name;
        EXPECT_EQ(p["channels"], std::to_string(c.channels)) << c.name;
        // Mixing down to one channel of 16 bits makes half the byte count the length in samples
        // for the stereo files too.
        Shell("ffmpeg -y -v error -i '" + path + "' -map 0:a -f s16le -ac 1 '" + folder.File("pcm") + "'");
        const double decoded = ReadAll(folder.File("pcm")).size() / 2.0;
        // The WAVE's 2 s, plus what the encoder adds: LAME's start delay (1105 samples), the
        // silence that fills the last 512-sample chunk and the last MP3 frame. A stream in an SWF
        // carries no gapless information to trim them.
        EXPECT_GE(decoded, 2.0 * 11025) << c.name;
        EXPECT_LE(decoded, 2.0 * 11025 + 1105 + 511 + 576) << c.name;
    }
    // Only the MP3s the test made are left: the encoder keeps no other file.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path)) files += e.path().extension() == ".mp3";
    EXPECT_EQ(files, 3);
}

TEST(SwfSoundTest, ResamplingAveragesAndKeepsStateAcrossChunks)
{
    // 22050 Hz: each output the mean of two inputs.
    const short in[] = {100, 300, -1000, -2000, 32767, 32767, -32768, -32768};
    short out[8] = {};
    ResampleState state;
    ASSERT_EQ(ResampleMono11025(in, out, 22050, state, 8, 8), 4);
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(out[1], -1500);
    // Both extremes must survive averaging: 32767 + 32767 is 65534, which a 16-bit sum could not
    // hold.
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[3], -32768);

    // 44100 Hz stereo in chunks cut anywhere gives the same samples as in one piece.
    std::vector<short> stereo;
    for (int i = 0; i < 400; ++i) {
        stereo.push_back(static_cast<short>(i * 37 % 2000 - 1000));
        stereo.push_back(static_cast<short>(-i * 11 % 3000));
    }
    std::vector<short> whole(400), pieces(400);
    ResampleState a, b;
    const int n = ResampleStereo11025(stereo.data(), whole.data(), 44100, a, 200, 200);
    // 44100 Hz is four times the output rate, so 200 stereo pairs give 50.
    EXPECT_EQ(n, 50);
    int made = 0;
    for (const int cut : {7, 1, 93, 99}) {
        // Each start is the sum of the cuts before it: 0, 7, 8, 101, ending at 200. A changed cut
        // needs its start changed as well.
        const int start = (cut == 7 ? 0 : cut == 1 ? 7 : cut == 93 ? 8 : 101);
        // Offsets double because left and right alternate. The first 7 pairs give one output and
        // leave three pairs waiting in b; the single pair of the next call completes the second
        // output.
        made += ResampleStereo11025(stereo.data() + 2 * start, pieces.data() + 2 * made, 44100, b, cut, 200);
    }
    ASSERT_EQ(made, n);
    EXPECT_EQ(std::vector<short>(whole.begin(), whole.begin() + 2 * n), std::vector<short>(pieces.begin(), pieces.begin() + 2 * n));
    // The mean is taken on values raised by 32767, so the division works on a positive number and
    // rounds down. The first left samples sum to -3778: (-3778 + 131068) / 4 is 31822, less 32767
    // gives -945, where dividing -3778 directly would give -944.
    EXPECT_EQ(whole[0], static_cast<short>((stereo[0] + stereo[2] + stereo[4] + stereo[6] + 4 * 32767L) / 4 - 32767));
}

TEST(SwfSoundTest, AnUnreadableWaveGivesNoMp3AndSaysSo)
{
    TempFolder folder;
    // The file breaks off inside the RIFF size field, before any format or data chunk.
    WriteFile(folder.File("bad.wav"), {'R', 'I', 'F', 'F', 0, 0});
    std::vector<std::string> said;
    // Stands in for the message box, so the test does not wait for a user, and records each text.
    // It refers to the local vector, so the previous handler has to be back before the test
    // returns.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& text, const std::string&, UINT) {
        said.push_back(text);
        return IDOK;
    });
    EXPECT_TRUE(ConvertSoundToMp3(40, folder.File("bad.wav"), folder.path.string()).empty());
    SetMessageBoxHandler(previous);
    // Comparing the whole vector also proves that the message came exactly once.
    EXPECT_EQ(said, std::vector<std::string>{"Open File " + folder.File("bad.wav") + " Error"});
    int left = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path)) left += e.path().extension() == ".mp3";
    EXPECT_EQ(left, 0);
}

// No movie file is created here: the page is made from the name and size alone. The cases cover a
// normal extension, a name with characters special to HTML and a name with no extension.
TEST(SwfHtmlTest, ThePageSitsBesideTheMovieWithItsNameEscaped)
{
    TempFolder folder;
    const struct {
        std::string movie, page, escaped;
    } cases[] = {
        {"b.swf", "b.htm", "b.swf"},
        {"a\"<&.swf", "a\"<&.htm", "a&quot;&lt;&amp;.swf"},
        {"noext", "noext.htm", "noext"},
    };
    for (const auto& c : cases) {
        const std::string page = WriteSwfHtml(folder.File(c.movie), 128, 96);
        ASSERT_EQ(page, folder.File(c.page));
        const std::vector<BYTE> bytes = ReadAll(page);
        const std::string text(bytes.begin(), bytes.end());
        std::vector<std::string> lines;
        std::size_t start = 0, end;
        // Cuts at CR LF only, so a bare LF stays inside a line and is caught below, and text after
        // the last CR LF leaves start short of the end.
        while ((end = text.find("\r\n", start)) != std::string::npos) {
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        ASSERT_EQ(start, text.size()) << "text after the last CR LF";
        // An ASSERT, because the fixed indices up to 14 below would otherwise read outside the
        // vector.
        ASSERT_EQ(lines.size(), 15u);
        for (const auto& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos);
        EXPECT_EQ(lines[0], "<html>");
        EXPECT_EQ(lines[4], "WIDTH=\"128\" HEIGHT=\"96\" id=\"" + c.escaped + "\">");
        EXPECT_EQ(lines[5], "<PARAM NAME=movie VALUE=\"" + c.escaped + "\">");
        // Only the start of the line is compared, as more attributes follow: 12 characters before
        // the name and its closing quote make 13.
        EXPECT_EQ(lines[8].substr(0, 13 + c.escaped.size()), "<EMBED src=\"" + c.escaped + "\"");
        EXPECT_NE(lines[9].find(" ALIGN=\" \" TYPE=\"application/x-shockwave-flash\""), std::string::npos);
        EXPECT_NE(lines[3].find("/pub/shockwave/cabs/flash/swflash.cab#version=6,0,40,0\""), std::string::npos);
        EXPECT_NE(lines[10].find("/go/getflashplayer\"></EMBED>"), std::string::npos);
        EXPECT_EQ(lines[14], "</html>");
        // Nothing unescaped from the name reaches the page.
        if (c.movie.find('<') != std::string::npos) {
            EXPECT_EQ(text.find("a\"<"), std::string::npos);
        }
    }
}
