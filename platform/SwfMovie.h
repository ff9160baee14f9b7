#pragma once

// A small writer of uncompressed SWF movies (version 5) made of one bitmap per frame, with an
// optional MP3 sound stream. Each frame's bitmap is drawn by a shape filled with it at the
// origin, placed at depth 1 over the previous frame's shape; frames added past the last bitmap
// keep showing it. The sound is cut into whole MP3 frames per movie frame so that it keeps pace
// with the pictures.
//
// Layout of the file: header (rectangle in twips, rate as 8.8, frame count), a white
// background, the sound stream head, then per frame the bitmap, its shape, the placement, the
// frame's sound block and ShowFrame; End.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The MP3 frames of a stream, as the movie cuts them into blocks.
class CSwfSoundStream {
public:
    // Reads a whole MP3 file: an ID3v2 tag and an encoder's information frame ("Xing"/"Info") are
    // skipped; the frames must share one sample rate and channel mode. False when the file does
    // not open or holds no MP3 frame.
    bool LoadFile(const std::string& path);
    bool Load(const std::uint8_t* data, std::size_t size);

    int GetSampleRate() const { return m_sampleRate; }
    int GetChannels() const { return m_channels; }
    long long GetSampleCount() const;
    // Movie frames the sound lasts at this rate: ceil(samples x rate / sample rate).
    int GetFrames(float rate) const;

    struct Frame {
        std::size_t offset;
        std::size_t size;
        int samples;
    };
    const std::vector<Frame>& GetMp3Frames() const { return m_frames; }
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<Frame> m_frames;
    int m_sampleRate = 0;
    int m_channels = 0;
};

class CSwfMovie {
public:
    CSwfMovie() = default;

    void SetRate(float rate) { m_rate = rate; }
    float GetRate() const { return m_rate; }
    // In pixels; the file keeps twips (20 per pixel).
    void SetDimension(int width, int height);
    void SetNumberOfFrames(int frames) { m_frameCount = frames; }
    int GetNumberOfFrames() const { return m_frameCount; }
    // The stream must come before the first frame is added. False for a rate the format cannot
    // name (5512, 11025, 22050 and 44100 Hz are the ones it has).
    bool SetSoundStream(const CSwfSoundStream* stream);

    // A JPEG (JFIF) stream as the frame's bitmap, taken as it is.
    void AddJpegFrame(std::vector<std::uint8_t> jfif);
    // An 8-bit colour-mapped bitmap with alpha palette: colours entries, zlibData the compressed
    // block of palette (R, G, B, A each) and 4-byte-padded rows.
    void AddLosslessFrame(int width, int height, int colors, std::vector<std::uint8_t> zlibData);

    int GetFramesAdded() const { return m_framesAdded; }
    // The whole file. Frames up to the declared count that were never added show the last
    // picture and carry the rest of the sound.
    std::vector<std::uint8_t> Build() const;

private:
    struct Picture {
        bool jpeg = true;
        int width = 0, height = 0, colors = 0;
        std::vector<std::uint8_t> data;
    };
    void AddPicture(Picture picture);

    float m_rate = 12.0f;
    int m_width = 0, m_height = 0;
    int m_frameCount = 1;
    int m_framesAdded = 0;
    const CSwfSoundStream* m_sound = nullptr;
    std::vector<Picture> m_pictures;
};

// SWF tag codes the writer uses.
enum SwfTag : int {
    kSwfEnd = 0,
    kSwfShowFrame = 1,
    kSwfDefineShape = 2,
    kSwfSetBackgroundColor = 9,
    kSwfSoundStreamHead = 18,
    kSwfSoundStreamBlock = 19,
    kSwfDefineBitsJpeg2 = 21,
    kSwfPlaceObject2 = 26,
    kSwfRemoveObject2 = 28,
    kSwfDefineBitsLossless2 = 36,
};
