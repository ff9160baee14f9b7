#include "geometry/GLTexture.h"

#include "geometry/GLRenderer.h"
#include "geometry/ScaleArgbPixels.h"
#include "geometry/StatusReport.h"
#include "geometry/TextureImage.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

int g_nonPowerOfTwo = -1;

// The padded image of an upload, kept by each thread for its next upload. One of a very large
// texture is let go again rather than held for the life of the thread.
std::vector<DWORD>& UploadBuffer()
{
    static thread_local std::vector<DWORD> buffer;
    return buffer;
}

void ReleaseUploadBuffer(std::vector<DWORD>& buffer)
{
    constexpr size_t kKeptPixels = size_t{1} << 21;
    if (buffer.capacity() > kKeptPixels) std::vector<DWORD>().swap(buffer);
}

}  // namespace

namespace {

MaskFileReader& MaskReader()
{
    static auto* reader = new MaskFileReader;
    return *reader;
}

int CurrentTarget()
{
    CGLRenderer* renderer = GetGLRenderer();
    return renderer ? renderer->target : 0;
}

void ProbeNonPowerOfTwo()
{
    if (g_nonPowerOfTwo >= 0) return;
    while (glGetError() != GL_NO_ERROR) {
    }
    // The probe goes into a texture of its own: uploaded into whatever is bound, it would leave
    // its transparent 33 x 33 image in that texture (in a fresh context the default texture 0,
    // which then turns every later untextured quad drawn with texturing on into nothing).
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<DWORD> probe(33 * 33, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 33, 33, 0, GL_BGRA, GL_UNSIGNED_BYTE, probe.data());
    g_nonPowerOfTwo = glGetError() == GL_NO_ERROR ? 1 : 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glDeleteTextures(1, &texture);
}

bool IsEmpty(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The exact-size rule of centred copies: the image keeps its size only where the driver takes
// any size and no mipmaps are wanted.
bool ExactSize(int smooth, bool unknownCountsAsSet = false)
{
    const bool anySize = g_nonPowerOfTwo == 1 || (unknownCountsAsSet && g_nonPowerOfTwo == -1);
    return anySize && smooth == 0;
}

bool RendererContextCurrent()
{
    CGLRenderer* renderer = GetGLRenderer();
    return renderer && GLGetCurrentContext() != nullptr &&
           (renderer->windowContext.IsCurrent() || renderer->popupContext.IsCurrent());
}

// Deletes a texture of the renderer's where it was made, then goes back to where we were.
void DeleteUnder(int target, GLuint texture)
{
    CGLRenderer* renderer = GetGLRenderer();
    const int previous = renderer->target;
    renderer->SelectTarget(target);
    glDeleteTextures(1, &texture);
    renderer->SelectTarget(previous);
}

// The last picture texture let go (one level, 32-bit), kept for the next picture of its size:
// the thumbnails of a long animation make and let go of one such texture a frame, and a texture
// made anew has the driver allocate and clear its storage, which then faults in page by page;
// refilled, it costs the copy of the pixels alone. One is kept, and only up to a picture of
// 1920 x 1080, so that what it holds stays small beside the pictures themselves.
constexpr std::int64_t kSparePixels = std::int64_t{1} << 21;

struct SpareTexture {
    GLuint name = 0;
    SIZE size{};
    int target = -1;
    int generation = -1;
};
thread_local SpareTexture t_spare;

void DropSpare()
{
    if (t_spare.target >= 0 && t_spare.generation == GetGLContextGeneration()) {
        // It can only be deleted where the renderer's contexts are current; elsewhere it stays
        // for the next picture.
        if (!RendererContextCurrent()) return;
        DeleteUnder(t_spare.target, t_spare.name);
    }
    // Under another generation the texture went with its contexts.
    t_spare = SpareTexture{};
}

void KeepSpare(GLuint texture, SIZE size, int target)
{
    DropSpare();
    t_spare = SpareTexture{texture, size, target, GetGLContextGeneration()};
}

// A one-level 32-bit texture of the pixels: the spare refilled when it has their size and was
// made under the current target, else a new one. Either is left bound; a refilled one has its
// parameters back at their defaults, as a new texture has them.
int CreatePictureTexture(const void* pixels, SIZE size)
{
    if (t_spare.target >= 0 && t_spare.target == CurrentTarget() && t_spare.generation == GetGLContextGeneration() &&
        t_spare.size.cx == size.cx && t_spare.size.cy == size.cy && RendererContextCurrent()) {
        const GLuint texture = t_spare.name;
        t_spare = SpareTexture{};
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.cx, size.cy, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        return static_cast<int>(texture);
    }
    return CreateGLTexture(pixels, size, false);
}

int CreateTexture(const void* pixels, SIZE size, bool mipmaps, GLint components, GLenum format)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, components == 4 ? 4 : 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Four components are named by their base format, which is the same texture: the driver
    // may then keep it in the layout of our BGRA words and copy them in as they are. Named by
    // their count, the software renderer kept RGBA and swapped every pixel on its way in, ten
    // times the copy's time; the pictures of an imported GIF, one texture a frame for the
    // thumbnails, spent a third of the import there.
    const GLint internal = components == 4 ? GL_RGBA : components;
    if (mipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, internal, size.cx, size.cy, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, internal, size.cx, size.cy, 0, format, GL_UNSIGNED_BYTE, pixels);
    return static_cast<int>(texture);
}

} // namespace

int CreateGLTexture(const void* pixels, SIZE size, bool mipmaps)
{
    return CreateTexture(pixels, size, mipmaps, 4, GL_BGRA);
}

int CreateGLTexture24(const void* pixels, SIZE size, bool mipmaps)
{
    return CreateTexture(pixels, size, mipmaps, 3, GL_BGR);
}

void ReleaseTextureUploadBuffer()
{
    std::vector<DWORD>().swap(UploadBuffer());
    DropSpare();
}

int GetNonPowerOfTwoFlag()
{
    return g_nonPowerOfTwo;
}

void SetNonPowerOfTwoFlag(int flag)
{
    g_nonPowerOfTwo = flag;
}

CGLTexture::~CGLTexture()
{
    Release();
}

void CGLTexture::Release()
{
    if (name < 0) return;
    const GLuint texture = static_cast<GLuint>(name);
    if (RendererContextCurrent()) {
        if (m_singleLevel && generation == GetGLContextGeneration() && m_levelSize.cx > 0 && m_levelSize.cy > 0 &&
            static_cast<std::int64_t>(m_levelSize.cx) * m_levelSize.cy <= kSparePixels)
            KeepSpare(texture, m_levelSize, target);
        else
            DeleteUnder(target, texture);
    } else if (GLGetCurrentContext() != nullptr) {
        glDeleteTextures(1, &texture);
    }
    name = -1;
    m_singleLevel = false;
}

int CGLTexture::SetRect(const RECT& r, bool padded)
{
    rect = r;
    const SIZE image{r.right - r.left, r.bottom - r.top};
    // Before the driver was asked, the flag counts as set.
    size = padded ? GetTextureSize(image, g_nonPowerOfTwo != 0) : image;
    if (padded && (size.cx > 512 || size.cy > 512)) smooth = 0;
    return 1;
}

int CGLTexture::Upload(const DWORD* pixels, int left, int top, int right, int bottom, bool fit)
{
    target = CurrentTarget();
    generation = GetGLContextGeneration();
    ProbeNonPowerOfTwo();
    const int w = right - left;
    const int h = bottom - top;
    // A block can only patch a texture built for an image of this size: an image that was
    // resized since (a painter given a new paint area) is uploaded whole.
    if (rect.right - rect.left != w || rect.bottom - rect.top != h) dirty = {};
    rect = {left, top, right, bottom};
    if (!fit || w > MaxTextureSize || h > MaxTextureSize) dirty = {};
    // A dirty block can only refresh a texture that exists; otherwise build it whole.
    if (name < 0) dirty = {};
    if (name >= 0 && IsEmpty(dirty)) Release();

    if (fit) {
        // A texture with a side above 512 is drawn unsmoothed (below), so it never needs the
        // reduced levels: building them costs fifteen times the upload itself. Settled before
        // the layout, which it decides: an unsmoothed picture keeps its own size where the driver
        // takes any size, where padding a 1024 x 768 picture to 2048 x 1024 made its texture and
        // the buffer that lays it out nearly three times its pixels.
        if (const SIZE mipmapped = GetTextureSize({w, h}, ExactSize(smooth)); mipmapped.cx > 512 || mipmapped.cy > 512)
            smooth = 0;
        const bool exact = ExactSize(smooth);
        const SIZE padded = GetTextureSize({w, h}, exact);
        if (w > MaxTextureSize || h > MaxTextureSize || padded.cx > MaxTextureSize || padded.cy > MaxTextureSize) {
            // Too large for the driver, or padded past its limit: scale the image into the
            // largest texture it takes and let the texture coordinates cover all of it.
            const SIZE fitted = GetTextureSize({w, h}, g_nonPowerOfTwo == 1);
            const SIZE scaled{std::min<LONG>(fitted.cx, MaxTextureSize), std::min<LONG>(fitted.cy, MaxTextureSize)};
            std::vector<DWORD> buffer(static_cast<size_t>(scaled.cx) * static_cast<size_t>(scaled.cy));
            ScaleArgbPixels(pixels, SIZE{w, h}, buffer.data(), scaled);
            size = {w, h};
            name = CreateWholeTexture(buffer.data(), scaled);
        } else if (IsEmpty(dirty)) {
            if (padded.cx == w && padded.cy == h) {
                // No margins to fill: the image is the texture.
                size = padded;
                name = CreateWholeTexture(pixels, padded);
            } else {
                SIZE textureSize{};
                std::vector<DWORD>& buffer = UploadBuffer();
                MakeTextureImage(pixels, {w, h}, textureSize, exact, buffer);
                size = textureSize;
                name = CreateWholeTexture(buffer.data(), textureSize);
                ReleaseUploadBuffer(buffer);
            }
        } else {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
            RECT block = dirty;
            const std::vector<DWORD> buffer = CopyTextureSubRect(pixels, {w, h}, exact, block);
            dirty = block;
            const int bw = block.right - block.left, bh = block.bottom - block.top;
            if (bw > 0 && bh > 0) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                glTexSubImage2D(GL_TEXTURE_2D, 0, block.left, block.top, bw, bh, GL_BGRA, GL_UNSIGNED_BYTE,
                                buffer.data());
            }
        }
        if (size.cx > 512 || size.cy > 512) smooth = 0;
    } else {
        size = {w, h};
        name = CreateWholeTexture(pixels, size);
    }
    dirty = {};
    return 1;
}

int CGLTexture::CreateWholeTexture(const void* pixels, SIZE textureSize)
{
    m_singleLevel = smooth == 0;
    m_levelSize = textureSize;
    return m_singleLevel ? CreatePictureTexture(pixels, textureSize) : CreateGLTexture(pixels, textureSize, true);
}

int CGLTexture::CreateCentered(const void* pixels, SIZE textureSize, SIZE imageSize, bool withAlpha)
{
    target = CurrentTarget();
    generation = GetGLContextGeneration();
    if (name >= 0) {
        const GLuint texture = static_cast<GLuint>(name);
        glDeleteTextures(1, &texture);
        name = -1;
    }
    rect = {-(imageSize.cx / 2), -(imageSize.cy / 2), 0, 0};
    rect.right = rect.left + imageSize.cx;
    rect.bottom = rect.top + imageSize.cy;
    size = textureSize;
    m_singleLevel = false;
    if (!withAlpha) {
        name = CreateGLTexture24(pixels, textureSize, smooth != 0);
        return 1;
    }
    // The picture's margins (zero in a movie's pictures) take the image's edge pixels, so that a
    // picture drawn smaller than its size keeps its own colour to its edges.
    std::vector<DWORD>& buffer = UploadBuffer();
    const size_t count = static_cast<size_t>(std::max<LONG>(textureSize.cx, 0)) * static_cast<size_t>(std::max<LONG>(textureSize.cy, 0));
    buffer.assign(static_cast<const DWORD*>(pixels), static_cast<const DWORD*>(pixels) + count);
    RepeatEdgesIntoMargins(buffer.data(), textureSize, imageSize);
    name = CreateGLTexture(buffer.data(), textureSize, smooth != 0);
    ReleaseUploadBuffer(buffer);
    return 1;
}

void SetMaskFileReader(MaskFileReader reader)
{
    MaskReader() = std::move(reader);
}

int CGLTexture::LoadMaskFile(const std::string& path, bool padded)
{
    target = CurrentTarget();
    generation = GetGLContextGeneration();
    // Reached from drawing: failures go to the status bar, once per file, never to a box.
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    const MaskFileRead read = MaskReader() ? MaskReader()(path, pixels, width, height) : MaskFileRead::NotOpened;
    if (read == MaskFileRead::NotOpened) {
        ReportFileErrorOnce(path, CouldNotReadText(path));
        return 0;
    }
    if (read == MaskFileRead::NotDecoded) {
        ReportFileErrorOnce(path, path + " cound not load!");
        return 0;
    }
    for (DWORD& p : pixels) {
        const DWORD red = (p >> 16) & 0xFF;
        if (red < 2)
            p &= 0x00FFFFFF;
        else
            p = (red << 24) | 0x00FFFFFF;
    }
    rect = {0, 0, width, height};
    Release();
    if (padded) {
        // Loading does not ask the driver: before the first upload has, any size counts as taken.
        const bool exact = ExactSize(smooth, true);
        const SIZE paddedSize = GetTextureSize({width, height}, exact);
        if (width > MaxTextureSize || height > MaxTextureSize || paddedSize.cx > MaxTextureSize ||
            paddedSize.cy > MaxTextureSize) {
            // Larger than the driver takes: the scaled path of uploads.
            Upload(pixels.data(), 0, 0, width, height, true);
            return 1;
        }
        SIZE textureSize{};
        const std::vector<DWORD> buffer = MakeTextureImage(pixels.data(), {width, height}, textureSize, exact);
        size = textureSize;
        name = CreateGLTexture(buffer.data(), textureSize, smooth != 0);
    } else {
        size = {width, height};
        name = CreateGLTexture(pixels.data(), size, smooth != 0);
    }
    return 1;
}

bool CGLTexture::IsCurrentGeneration() const
{
    return name >= 0 && generation == GetGLContextGeneration();
}

void CGLTexture::GetTexCoords(float& s0, float& s1, float& t0, float& t1) const
{
    const int iw = rect.right - rect.left;
    const int ih = rect.bottom - rect.top;
    const int ms = (size.cx - iw) / 2;
    const int mt = (size.cy - ih) / 2;
    s0 = static_cast<float>(ms) / static_cast<float>(size.cx);
    s1 = static_cast<float>(iw + ms) / static_cast<float>(size.cx);
    t0 = static_cast<float>(mt) / static_cast<float>(size.cy);
    t1 = static_cast<float>(ih + mt) / static_cast<float>(size.cy);
}

void CGLTexture::GetTexScale(float& su, float& sv) const
{
    su = static_cast<float>(rect.right - rect.left) / static_cast<float>(size.cx);
    sv = static_cast<float>(rect.bottom - rect.top) / static_cast<float>(size.cy);
}
