/*
 * Draws the turning tiles with two textures, the object's own and one made from an image file
 * scaled to the object's picture. The image path is the lasting state, and the texture is derived
 * from it: at once in SetImageFile, or later when a dirty effect gets a source image or Draw finds
 * no texture fit for the current target.
 */
#include "fx3d/TileTransitionEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/TileMeshes.h"
#include "geometry/ArgbImage.h"
#include "geometry/FileVersion.h"
#include "geometry/GLCamera.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/RenderFlags.h"
#include "geometry/ScaleArgbPixels.h"
#include "geometry/StatusReport.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <GL/gl.h>

namespace {
const CFormEffectRegistrar<CTileTransitionEffect> g_registrar(2, &CTileTransitionEffect::CreateDefault);

int CurrentRenderTarget()
{
    const CGLRenderer* renderer = GetGLRenderer();
    return renderer ? renderer->GetTarget() : 0;
}

// Both textures sample as the object's: linear when the object asks for it, else nearest.
void SetFilters(GLuint texture, int renderFlags)
{
    const GLint filter = (renderFlags & FORMFX_LINEAR_FILTER) ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}
} // namespace

CTileTransitionEffect::CTileTransitionEffect() : CFormEffectWithDialog(kTypeId), CTileLayout(kTypeId) {}

CTileTransitionEffect::~CTileTransitionEffect()
{
    m_mesh.reset();
    ReleaseTransitionTexture();
}

void CTileTransitionEffect::ReleaseTransitionTexture()
{
    // The texture deletes itself in the target it was made in and selects the current one again.
    m_transition.reset();
}

std::unique_ptr<CArgbImage> CTileTransitionEffect::LoadTransitionImage(LoadFailure failure)
{
    // Without a source image there is no size to scale to. The path is kept, so a later call can
    // still load the picture.
    if (m_imagePath.empty() || !m_sourceImage || m_sourceImage->PixelCount() == 0) return nullptr;
    // The message names the path as it was asked for, because resolving it may change or empty it.
    const std::string asked = m_imagePath;
    m_imagePath = ResolveImagePath(m_imagePath);
    CImageFile file;
    int left = 0, top = 0, w = 0, h = 0;
    auto image = std::make_unique<CArgbImage>();
    bool read = !m_imagePath.empty() && file.Open(m_imagePath) && file.GetRect(left, top, w, h) && w > 0 && h > 0;
    if (read) {
        image->Create(RECT{0, 0, w, h});
        read = file.ReadPixels(image->pixels, w, h) != 0;
    }
    file.Close();
    if (!read) {
        const std::string text = asked + kLoadFailedText;
        if (failure == LoadFailure::messageBox)
            AfxMessageBox(text, MB_OK);
        else
            ReportFileErrorBoxOnce(asked, text);
        // Draw tries to load whenever it has no texture; the empty path makes those tries end at
        // once instead of reading and reporting the file again.
        m_imagePath.clear();
        return nullptr;
    }
    const int sw = m_sourceImage->Width(), sh = m_sourceImage->Height();
    if (w == sw && h == sh) return image;
    auto scaled = std::make_unique<CArgbImage>();
    scaled->Create(m_sourceImage->rect);
    ScaleArgbPixels(image->pixels, SIZE{w, h}, scaled->pixels, SIZE{sw, sh});
    return scaled;
}

int CTileTransitionEffect::MakeTransitionTexture(LoadFailure failure)
{
    const std::unique_ptr<CArgbImage> image = LoadTransitionImage(failure);
    if (!image) return 0;
    ReleaseTransitionTexture();
    m_transition = std::make_unique<CGLTexture>();
    m_transition->SetMipmaps(::GetRenderFlags()[1]);
    m_transition->Upload(image->pixels, image->rect.left, image->rect.top, image->rect.right, image->rect.bottom, true);
    // Draw compares this with the target current at that time to see whether the texture must be
    // made again.
    m_textureTarget = CurrentRenderTarget();
    return 1;
}

int CTileTransitionEffect::SetImageFile(const std::string& path, LoadFailure failure)
{
    // The path comes first because loading reads it from the member. The old texture goes before
    // the load, so a failure leaves none behind and Draw falls back to the object's picture.
    // Without a source image the result is 0 but the path stays, and the dirty flag lets
    // SetSourceImage load it.
    m_imagePath = path;
    ReleaseTransitionTexture();
    m_dirty = 1;
    return MakeTransitionTexture(failure);
}

void CTileTransitionEffect::SetSourceImage(CArgbImage* image)
{
    // Set before loading, which takes the target size from it. Draw may load again later, so the
    // image must stay alive until it is replaced here.
    m_sourceImage = image;
    if (m_dirty) MakeTransitionTexture(LoadFailure::boxAfterDrawing);
}

void CTileTransitionEffect::ListReferencedFiles(ReferencedFiles& out) const
{
    if (!m_imagePath.empty()) out.push_back({ReferencedFileKind::TransitionPicture, m_imagePath});
}

std::unique_ptr<CMesh> CTileTransitionEffect::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CTileTransitionMesh>();
    mesh->SetGrid(columns, rows);
    mesh->SetUpFrom(*this);
    mesh->BuildTiles(style, GetDegree() * 0.01f, CTileTransitionMesh::kHalfTurn);
    // Placed without the face sort: the tiles are drawn row by row as built.
    mesh->PlaceVertices();
    return mesh;
}

void CTileTransitionEffect::Draw(int alpha)
{
    glLoadIdentity();
    const CGLCamera* camera = GetGLCamera();
    camera->SetPerspective();
    RebuildMesh();
    // A texture belongs to the contexts of one target: made again when drawing moves to the other.
    if (!m_transition || m_textureTarget != CurrentRenderTarget() || !m_transition->IsCurrentGeneration())
        MakeTransitionTexture(LoadFailure::boxAfterDrawing);
    // Without a transition texture both halves of the turn show the object's picture in its own
    // range. The name is read only now because the call above may have replaced the texture.
    unsigned names[2] = {m_texture, m_texture};
    float range[4] = {m_uMin, m_uMax, m_vMin, m_vMax};
    if (m_transition && m_transition->GetName() >= 0) {
        names[1] = static_cast<unsigned>(m_transition->GetName());
        m_transition->GetTexCoords(range[0], range[1], range[2], range[3]);
    }
    BindTexture();
    for (unsigned name : names) SetFilters(name, m_renderFlags);
    const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
    if (auto* mesh = dynamic_cast<CTileTransitionMesh*>(m_mesh.get())) mesh->DrawTwoTextures(&colour, names, range);
    camera->SetOrtho();
}

void CTileTransitionEffect::Serialize(CArchive& ar)
{
    // The path passes through a local, so a read that throws midway leaves the effect as it was,
    // and a project too old to hold a path keeps the current path and texture.
    std::string path = m_imagePath;
    SerializeLayout(ar, [&path](CArchive& a) {
        if (a.IsStoring())
            a << path;
        else if (GetFileBuild() >= kImagePathBuild)
            // Older builds wrote the path in the system's code page.
            path = StoredTextToUtf8(a.ReadString());
    });
    // No picture is opened while loading: the dirty flag leaves that to SetSourceImage, when the
    // size to scale to is known.
    if (!ar.IsStoring() && path != m_imagePath) {
        m_imagePath = path;
        ReleaseTransitionTexture();
        m_dirty = 1;
    }
}
