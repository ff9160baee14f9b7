#pragma once

// One GL texture holding an object's current image. The image is centred in a texture padded
// to powers of two when the driver wants them, scaled down when it is larger than the driver's
// limit, and refreshed either whole or by a dirty rectangle.

#include "platform/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

// How LoadMaskFile decodes a picture file into width x height 0xAARRGGBB pixels. The picture
// readers live in media/, above this folder; media/ImageFile.cpp installs the reader when the
// program loads. Without one every file counts as unreadable.
enum class MaskFileRead { Done, NotOpened, NotDecoded };
using MaskFileReader =
    std::function<MaskFileRead(const std::string& path, std::vector<DWORD>& pixels, int& width, int& height)>;
void SetMaskFileReader(MaskFileReader reader);

class CGLTexture {
public:
    CGLTexture() = default;
    ~CGLTexture();
    CGLTexture(const CGLTexture&) = delete;
    CGLTexture& operator=(const CGLTexture&) = delete;

    void Release();
    void SetMipmaps(int flag) { smooth = flag; }
    int IsSmooth() const { return smooth; }
    void SetDirtyRect(int left, int top, int right, int bottom) { dirty = {left, top, right, bottom}; }
    int SetRect(const RECT& r, bool padded);
    // Uploads a (right - left) x (bottom - top) image of 0xAARRGGBB pixels. With `fit` it is
    // centred in a padded texture (or scaled down when too large) and a set dirty rectangle
    // refreshes only that block; without, the pixels are taken as the texture itself.
    int Upload(const DWORD* pixels, int left, int top, int right, int bottom, bool fit);
    // Creates the texture from pixels that already have the texture's size (32-bit, or 24-bit
    // blue-green-red without alpha); the image rectangle is centred on the origin. The margins
    // of a 32-bit picture are uploaded as the image's edge pixels (RepeatEdgesIntoMargins).
    int CreateCentered(const void* pixels, SIZE textureSize, SIZE imageSize, bool withAlpha);
    // Loads a grey picture as a white texture whose alpha is the picture's red channel. A file
    // that cannot be read or decoded is reported once in the status bar; returns 0 then and
    // leaves the texture as it was.
    int LoadMaskFile(const std::string& path, bool padded);

    void GetTexCoords(float& s0, float& s1, float& t0, float& t1) const;
    void GetTexScale(float& su, float& sv) const;
    void GetRect(RECT& out) const { out = rect; }
    int GetName() const { return name; }
    SIZE GetSize() const { return size; }
    // Made in the renderer's current contexts (and not released since).
    bool IsCurrentGeneration() const;

    RECT rect{0, 0, 256, 256};
    RECT dirty{};
    SIZE size{256, 256};
    int name = -1;
    int smooth = 1;
    int target = 0;
    // The renderer's context generation the GL texture was made in; a texture of an older
    // generation is gone with its contexts and must be made again.
    int generation = -1;

private:
    // The texture of a whole image that has the texture's size: through the mipmap builder when
    // smoothed, else one level (perhaps the last one let go, refilled).
    int CreateWholeTexture(const void* pixels, SIZE textureSize);

    // The texture is one level of 32-bit pixels, of this size: let go, it may serve the next
    // picture of that size.
    bool m_singleLevel = false;
    SIZE m_levelSize{};
};

// Creates a texture from width x height pixels (0xAARRGGBB words, or blue-green-red bytes for
// the 24-bit form) and leaves it bound; with `mipmaps` through the mipmap builder. Sets no
// filter or wrap parameters: the drawing code does before it draws.
int CreateGLTexture(const void* pixels, SIZE size, bool mipmaps);
int CreateGLTexture24(const void* pixels, SIZE size, bool mipmaps);

// Frees the padded image that the calling thread keeps for its next upload (where the driver
// wants powers of two, 8 MB for a picture of 1024 x 768) and the picture texture kept for the
// next one of its size, for a stretch of work that uploads nothing and needs the memory.
void ReleaseTextureUploadBuffer();

// Whether the driver takes textures of any size: -1 until the first upload asks it, then 1 or 0.
int GetNonPowerOfTwoFlag();
// Tests pin the answer (or set -1 to ask the driver again).
void SetNonPowerOfTwoFlag(int flag);
