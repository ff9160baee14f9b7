#pragma once

// Executable animation packages: a copy of the player vexaplay (carried in our own executable as
// "EXERES"/"IDR_EXERES") with the animation added as resources of language 1033:
//
//   "IMAGE_DATA"/"IDR_IMAGE_DATA1"  AnimImageData of all frames             always
//   "IMAGE_DATA"/"IDR_IMAGE_DATA2"  AnimImageData of the closing picture    when one could be read
//   "WAVE"/"IDR_WAVE"               the sound file's bytes as they are      when a sound is given
//   "IMAGE_DATA"/"IDR_ANIM_ATTRIB"  AnimAttrib, the playback settings       always, last
//
// AnimImageData: int32 width, int32 height, int32 frame count, then per frame an 11-byte head
// (uint32 raw size R, uint32 packed size P, three zero bytes) and P bytes of zlib stream that
// inflate to the frame block: int32 colour count c (2, 16 or 256), int32 delay (1/100 s),
// c palette entries B, G, R, 255, then the bottom-up DIB rows at 1, 4 or 8 bits, each row
// padded to 4 bytes. R = 8 + 4c + stride x height.
//
// AnimAttrib: the 126-byte fixed block below, then the text (lines separated by CR LF) and its
// terminating NUL; L + 127 bytes for a text of L bytes. Every field is little-endian.

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDibImage;

namespace AnimAttribOffset {
constexpr int kFaceName = 0;       // char[64], NUL-terminated
constexpr int kFontWidth = 64;     // uint16
constexpr int kFontHeight = 66;    // uint16
constexpr int kItalic = 68;        // int32, the player reads the first byte
constexpr int kBold = 72;
constexpr int kClosing = 76;       // closing picture present
constexpr int kSound = 80;         // sound present
constexpr int kSoundIsWave = 84;   // 1 WAVE, 0 MP3
constexpr int kStartPos = 88;      // 0 random, 1..9 places
constexpr int kEndPos = 92;
constexpr int kClosingSizeMode = 96;  // 0 the picture's own size, 1 the size below
constexpr int kClosingWidth = 100;
constexpr int kClosingHeight = 104;
constexpr int kLoopMode = 108;     // 0 endless, 1 the count below
constexpr int kLoopCount = 112;
constexpr int kTextColor = 116;    // COLORREF
constexpr int kTransColor = 120;   // COLORREF with top byte 255
constexpr int kTextLength = 124;   // uint16
constexpr int kText = 126;
}  // namespace AnimAttribOffset

// The fixed block the export dialog edits (128 bytes: the fields and room for the first text
// byte), with its defaults.
struct AnimAttribBlock {
    static constexpr std::size_t kSize = 128;
    BYTE bytes[kSize];

    AnimAttribBlock();  // the defaults

    int GetInt(int offset) const;
    void SetInt(int offset, int value);
    int GetWord(int offset) const;
    void SetWord(int offset, int value);
    std::string GetFaceName() const;
    void SetFaceName(const std::string& face);  // cut to 63 characters
};

// The settings resource for a block and a message text: L + 127 bytes.
std::vector<BYTE> BuildAnimAttrib(const AnimAttribBlock& block, const std::string& text);

// Frame records and blobs.
void WriteFrameRecord(std::vector<BYTE>& out, const CDibImage& image);
std::vector<BYTE> BuildAnimationBlob(const std::vector<const CDibImage*>& frames, int width, int height);

// The frames of the project ready for export (rendered, covering the whole canvas, reduced to
// paletted images with their delays) and the output size. The frame list's export preparation
// installs itself here; false when the user cancelled the colour reduction or there is none.
struct ExportFrames {
    std::vector<const CDibImage*> images;  // owned by the frames
    int width = 0;
    int height = 0;
};
using ExportFramesProvider = std::function<bool(ExportFrames& out)>;
void SetExportFramesProvider(ExportFramesProvider provider);
// The blob of the project's frames; false (blob empty) when the preparation was cancelled.
bool BuildAnimationBlob(std::vector<BYTE>& blob);

// One resource update cycle on a file. False when the file's table cannot be read or written.
bool UpdateExeResource(const std::string& path, const char* type, const char* name,
                       const void* data, std::size_t size);
// Writes our own "IDR_EXERES" bytes to the path (created or truncated). False when we carry no
// player or the write fails.
bool WritePlayerExe(const std::string& path);
// Size of our own "IDR_EXERES" resource, 0 when there is none.
std::size_t GetPlayerExeSize();

// Reads, scales and reduces the closing picture and adds "IDR_IMAGE_DATA2" to the package;
// stores its transparent colour into the settings. -1 when adding the resource failed, 0 when
// the picture could not be used (nothing written), 1 when written.
int BuildClosingPictureBlob(const std::string& packagePath, const std::string& picturePath,
                            std::vector<BYTE>& attrib);
// Adds "IDR_WAVE" with the bytes already read from the sound file.
bool WriteSoundResource(const std::string& packagePath, const std::vector<BYTE>& sound);
// The byte size the closing picture's blob would have, for the dialog's estimate.
int EstimateClosingPictureSize(const std::string& picturePath);

// Writes a complete package over the target through a temporary file beside it; an existing
// target survives every failure, which is reported in a message box naming the file. Takes the
// settings record and the blob. Empty sound or picture paths mean none.
bool WriteExePackage(const std::string& packagePath, const std::string& soundPath,
                     const std::string& picturePath, std::vector<BYTE> attrib, std::vector<BYTE> blob);

// Tests make the package writer fail at its nth file operation (1 = the player copy, 2.. the
// resource updates, then the final rename); 0 turns it off.
void SetPackageWriteFailureForTest(int step);
