/*
 * Warps two pictures onto feature lines blended between a source set and a destination set, and
 * draws one over the other. Draw builds a mesh for a picture through BuildMorphMesh and reloads
 * the second texture from m_path when it is missing or stale. The line sets share one selection
 * and one listener, which mirrors inserted points and new lines into the other set, because the
 * mesh needs equal point counts. Bitmaps for the panel are made on request, owned here, and taken
 * from the views before they are deleted. Refresh repaints the panel, marks the effect dirty and
 * runs the change callback.
 */
#include "formfx/Morpher.h"

#include "formfx/FormEffectRegistrar.h"
#include "geometry/Mesh2D.h"
#include "geometry/PointMath.h"
#include "geometry/RenderFlags.h"
#include "geometry/StatusReport.h"
#include "geometry/Triangulator.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "paint/BitmapConvert.h"
#include "platform/Archive.h"
#include "platform/GdiObject.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Its constructor runs during static initialization; nothing else in this file refers to the
// object.
const CFormEffectRegistrar<CMorpher> g_registrar(1, &CMorpherKey::CreateDefault);

constexpr int kLatticeCount = 16;

// The side is clamped as a 64-bit value before it is narrowed, so one too long for a LONG stops at
// the limit instead of changing sign.
LONG ClampedExtent(LONG from, LONG to)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(RectSide(from, to), std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

// Drops the position and keeps the size: {10, 20, 110, 70} becomes {0, 0, 100, 50}. The lines are
// kept in these coordinates, so moving the object does not touch them.
RECT AtOrigin(const RECT& r) { return RECT{0, 0, ClampedExtent(r.left, r.right), ClampedExtent(r.top, r.bottom)}; }

} // namespace

CMorpher::CMorpher() : CFormEffectWithDialog(kMorpherTypeId)
{
    Grid().H = kLatticeCount;
    Grid().V = kLatticeCount;
    // One selection serves both sets, so a reference picked in one picture names the corresponding
    // point in the other.
    for (CFeatureLineEditor* set : {&m_source, &m_destination}) {
        set->SetListener(&m_listener);
        set->SetSelection(&m_selection);
        set->SetState(kFeatureModifyLines);
    }
}

// The order matters. The bitmaps go while the panel can still be told to drop them, the editors
// let go of the shared selection, and the panel is detached from the effect before its window is
// destroyed, so that messages sent during the destruction do not reach a half-destroyed effect.
CMorpher::~CMorpher()
{
    m_destTexture.reset();
    DeleteBitmaps();
    m_source.SetSelection(nullptr);
    m_destination.SetSelection(nullptr);
    if (CMorpherDlg* panel = Panel()) {
        panel->AttachEffect(nullptr);
        panel->DestroyWindow();
    }
}

CMorpherDlg* CMorpher::Panel() const { return dynamic_cast<CMorpherDlg*>(GetSettingsDialog()); }

// Clearing the handles makes a second call harmless and lets the getters build new bitmaps at the
// next request. Until RefreshViews or UpdateFromEffect hands those over, the views paint nothing.
void CMorpher::DeleteBitmaps()
{
    // The panel's views draw these handles: they must not paint a deleted one.
    if (m_sourceBitmap || m_destBitmap)
        if (CMorpherDlg* panel = Panel()) panel->DropBitmaps();
    if (m_sourceBitmap) ::DeleteObject(m_sourceBitmap);
    if (m_destBitmap) ::DeleteObject(m_destBitmap);
    m_sourceBitmap = nullptr;
    m_destBitmap = nullptr;
}

// Scales both line sets from the old size to the new one. Going from a 100 x 50 rectangle to a 200
// x 100 one, the point (50, 25) passes through (0.5, 0.5) and ends at (100, 50).
void CMorpher::SetRect(const RECT& rect)
{
    RECT old = m_source.GetObjectRect();
    // The editors may have no rectangle yet; the last one set here then stands in. If that is
    // empty too, as on the first call, the lines stay as they are.
    if (RectSide(old.left, old.right) <= 0) old = AtOrigin(m_previousRect);
    m_rect = rect;
    m_previousRect = rect;
    const RECT target = AtOrigin(rect);
    // Only a new rectangle moves the lines; the same one through the unit square and back would
    // move every point by a rounding step at each load.
    const bool same = old.left == target.left && old.top == target.top && old.right == target.right &&
                      old.bottom == target.bottom;
    if (RectSide(old.left, old.right) > 0 && RectSide(old.top, old.bottom) > 0 && !same) {
        for (CFeatureLineEditor* set : {&m_source, &m_destination}) {
            set->MapToUnit(old);
            set->MapFromUnit(target);
        }
    }
    m_source.SetObjectRect(target);
    m_destination.SetObjectRect(target);
}

// After a draw the answer comes from m_mesh, the mesh drawn last: the destination's, or the
// source's when only warping.
RECT& CMorpher::GetBounds(RECT& out, const CObjectTransform& transform)
{
    if (m_mesh) return m_mesh->GetBounds(out, transform);
    // Nothing drawn yet: the texture rectangle where the transform puts it.
    CAffineMatrix m;
    transform.GetLocalMatrix(m);
    const CFPoint corners[4] = {CFPoint(static_cast<float>(m_rect.left), static_cast<float>(m_rect.top)),
                                CFPoint(static_cast<float>(m_rect.right), static_cast<float>(m_rect.top)),
                                CFPoint(static_cast<float>(m_rect.right), static_cast<float>(m_rect.bottom)),
                                CFPoint(static_cast<float>(m_rect.left), static_cast<float>(m_rect.bottom))};
    float l = 0, t = 0, r = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const CFPoint p = m.MapPointValue(corners[i]);
        // The first corner starts the box. Starting from the zeros would stretch it to the origin
        // for an object lying away from it.
        if (i == 0) {
            l = r = p.x;
            t = b = p.y;
        }
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    out = RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
    return out;
}

void CMorpher::DrawEditOverlay()
{
    if (const auto* mesh = dynamic_cast<const CMesh2D*>(m_mesh.get())) mesh->DrawWireframe(m_transform, 0xFFFFFFFFu);
}

// Uses three versions of the lines: h, blended at one half, decides the triangles; p, blended at
// t, says where the vertices are drawn; l, the picture's own lines, says where they lie in its
// texture. Since h depends on neither t nor the picture, both pictures get the same triangulation
// at each progress, and triangles do not flip during the animation.
std::unique_ptr<CMesh2D> CMorpher::BuildMorphMesh(const CFeatureLineEditor& lines, float t) const
{
    auto mesh = std::make_unique<CMesh2D>();
    // An empty rectangle gives an empty mesh, not null, because Draw uses the result unchecked.
    if (m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top) return mesh;
    CFeatureLineEditor halfway;
    halfway.Tween(m_source, m_destination, 0.5f);
    CFeatureLineEditor position;
    position.Tween(m_source, m_destination, t);
    const POINT offset{m_rect.left, m_rect.top};
    CFeatureLineArray h, p, l;
    halfway.GetLinesOffset(h, offset);
    position.GetLinesOffset(p, offset);
    lines.GetLinesOffset(l, offset);
    // Sets of different shapes (a damaged file) keep the picture where it is.
    if (!SamePointCounts(h, l)) l = CopyFeatureLines(h);
    if (!SamePointCounts(h, p)) p = CopyFeatureLines(h);
    // The frame is added after the counts are compared and to all three sets, so that indexes
    // still correspond. Being the same rectangle in each, it pins the picture's border in place.
    for (CFeatureLineArray* set : {&h, &p, &l}) set->push_back(MakeFrameLine(m_rect));
    CTriangulator triangulator;
    triangulator.Build(h);
    triangulator.Sweep();
    const float u[2] = {m_uMin, m_uMax};
    const float v[2] = {m_vMin, m_vMax};
    triangulator.Output(p, l, mesh.get(), &m_rect, u, v, nullptr);
    return mesh;
}

void CMorpher::Draw(int alpha)
{
    EnableClip(1);
    // Progress runs from destination to source: 0 gives t = 1 and an opaque destination, 100 gives
    // t = 0 and leaves the source alone visible.
    const float t = 1.0f - m_key.progress * 0.01f;
    LoadObjectMatrix();
    m_mesh.reset();
    auto mesh = BuildMorphMesh(m_source, t);
    BindTexture();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLint filter = (m_renderFlags & FORMFX_LINEAR_FILTER) ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    const DWORD colour = (static_cast<DWORD>(alpha & 0xFF) << 24) | 0x00FFFFFFu;
    mesh->Draw(&colour);
    m_mesh = std::move(mesh);
    if (!m_warpOnly) {
        // The destination's opacity is t scaled by the object's. Progress 25 and alpha 200 give t
        // = 0.75, then 191 * 200 / 255 = 149.
        const int a = static_cast<int>(t * 255.0f) * alpha / 255;
        const int offscreen = ::GetRenderFlags()[1];
        // A texture is remade when it was built for another render context flag or belongs to an
        // older generation. If no picture can be loaded, the pass below falls back to the source
        // texture.
        if (!m_destTexture || m_destContext != offscreen || !m_destTexture->IsCurrentGeneration())
            MakeDestinationTexture(false);
        // BuildMorphMesh reads the texture range from these members, which describe the source
        // texture. They are lent to the destination for one build and must be put back, or the
        // next source mesh would use the wrong range.
        const float saved[4] = {m_uMin, m_uMax, m_vMin, m_vMax};
        if (m_destTexture) m_destTexture->GetTexCoords(m_uMin, m_uMax, m_vMin, m_vMax);
        auto destination = BuildMorphMesh(m_destination, t);
        m_uMin = saved[0];
        m_uMax = saved[1];
        m_vMin = saved[2];
        m_vMax = saved[3];
        if (m_destTexture && m_destTexture->GetName() >= 0)
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_destTexture->GetName()));
        else
            BindTexture();
        // Filters belong to the bound texture object, so they are set again after the second bind.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const DWORD destColour = (static_cast<DWORD>(std::clamp(a, 0, 255)) << 24) | 0x00FFFFFFu;
        destination->Draw(&destColour);
        m_mesh = std::move(destination);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EnableClip(0);
}

// A failed load returns before anything changes, so an existing texture stays. The context flag is
// remembered with the texture for the comparison in Draw.
void CMorpher::MakeDestinationTexture(bool fromPanel)
{
    std::unique_ptr<CArgbImage> image = LoadDestinationImage(fromPanel);
    if (!image) return;
    m_destTexture.reset();
    auto texture = std::make_unique<CGLTexture>();
    const int offscreen = ::GetRenderFlags()[1];
    texture->SetMipmaps(offscreen ? 1 : 0);
    texture->Upload(image->pixels, 0, 0, image->Width(), image->Height(), true);
    m_destTexture = std::move(texture);
    m_destContext = offscreen;
}

void CMorpher::ListReferencedFiles(ReferencedFiles& out) const
{
    if (!m_path.empty()) out.push_back({ReferencedFileKind::MorphPicture, m_path});
}

void CMorpher::ReportLoadFailure(const std::string& path, bool fromPanel)
{
    const std::string text = path + " cound not be load!";
    if (fromPanel)
        AfxMessageBox(text, MB_OK);
    else
        ReportFileErrorBoxOnce(path, text);
}

// Resolves the path, reads the file and scales it to the source picture's size, so that one set of
// line coordinates fits both: with a 200 x 100 source, a 640 x 480 file comes back as 200 x 100.
// Without a source picture the file's own size is kept.
std::unique_ptr<CArgbImage> CMorpher::LoadDestinationImage(bool fromPanel)
{
    if (m_path.empty()) return nullptr;
    // The text names the file as the project named it, also when no image folder holds it.
    const std::string asked = m_path;
    // The resolved path replaces the stored one, so later loads, the file list and Serialize use
    // it.
    m_path = ResolveImagePath(m_path);
    const std::string path = m_path;
    CImageFile file;
    int left = 0, top = 0, width = 0, height = 0;
    if (!file.Open(path) || !file.GetRect(left, top, width, height) || width <= 0 || height <= 0) {
        ReportLoadFailure(asked, fromPanel);
        // With the path cleared, later draws return at the first test instead of trying the file
        // again at each frame.
        m_path.clear();
        return nullptr;
    }
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{0, 0, width, height});
    if (!file.ReadPixels(image->pixels, width, height)) {
        ReportLoadFailure(asked, fromPanel);
        m_path.clear();
        return nullptr;
    }
    file.Close();
    if (m_sourceImage && (m_sourceImage->Width() != width || m_sourceImage->Height() != height) &&
        m_sourceImage->Width() > 0 && m_sourceImage->Height() > 0) {
        auto scaled = std::make_unique<CArgbImage>();
        scaled->Create(RECT{0, 0, m_sourceImage->Width(), m_sourceImage->Height()});
        image->ScaleInto(*scaled);
        return scaled;
    }
    return image;
}

void CMorpher::SetDestinationPath(const std::string& path, bool fromPanel)
{
    m_path = path;
    // The old texture goes first, so a failed load does not leave the previous picture showing
    // under a new path.
    m_destTexture.reset();
    DeleteBitmaps();
    MakeDestinationTexture(fromPanel);
}

// A new pointer alone just drops the panel's bitmaps. The second texture is reloaded and the views
// refreshed only while m_dirty is set, and the flag is left set here.
void CMorpher::SetSourceImage(CArgbImage* image)
{
    if (image != m_sourceImage) {
        m_sourceImage = image;
        DeleteBitmaps();
    }
    if (!m_dirty) return;
    DeleteBitmaps();
    m_destTexture.reset();
    MakeDestinationTexture(false);
    if (CMorpherDlg* panel = Panel()) panel->RefreshViews();
}

HBITMAP CMorpher::GetSourceBitmap()
{
    if (!m_sourceBitmap && m_sourceImage) {
        // The conversion gets a copy, so nothing it does to the pixels can reach the source image.
        // The effect keeps the handle; callers must not delete it.
        CArgbImage copy;
        copy.Create(RECT{0, 0, m_sourceImage->Width(), m_sourceImage->Height()});
        std::copy(m_sourceImage->pixels, m_sourceImage->pixels + m_sourceImage->PixelCount(), copy.pixels);
        m_sourceBitmap = CreateBitmapFromPixels(copy, nullptr, 1, 0);
    }
    return m_sourceBitmap;
}

// Does not compare pointers as SetSourceImage does: the same image object may hold new pixels, so
// the bitmaps go in either case.
void CMorpher::SourceImageReplaced(CArgbImage* image)
{
    // The panel's pictures were copied from the old picture.
    m_sourceImage = image;
    DeleteBitmaps();
}

// Serves both views, since the destination is scaled to the source's size.
SIZE CMorpher::GetBitmapSize() const
{
    if (!m_sourceImage) return SIZE{0, 0};
    return SIZE{m_sourceImage->Width(), m_sourceImage->Height()};
}

// Falls back to the source bitmap whenever there is no second picture. That handle is returned
// without being stored in m_destBitmap, otherwise DeleteBitmaps would delete it twice.
HBITMAP CMorpher::GetDestinationBitmap()
{
    if (!m_destTexture) return GetSourceBitmap();
    if (m_destBitmap) return m_destBitmap;
    if (m_path.empty()) {
        AfxMessageBox("File not exit!", MB_OK);
        return GetSourceBitmap();
    }
    // The pixels were not kept after the texture upload, so the file is read again. The result is
    // cached until DeleteBitmaps.
    std::unique_ptr<CArgbImage> image = LoadDestinationImage(true);
    if (!image) return GetSourceBitmap();
    m_destBitmap = CreateBitmapFromPixels(*image, nullptr, 1, 0);
    return m_destBitmap ? m_destBitmap : GetSourceBitmap();
}

void CMorpher::Refresh()
{
    if (CMorpherDlg* panel = Panel()) panel->RefreshViews();
    m_dirty = 1;
    if (m_changeCallback) m_changeCallback();
}

// Both sets delete by the same references, which keeps their point counts equal, so the selection
// may be cleared only after the second deletion. Repainting is left to the caller.
void CMorpher::DeleteSelectedBoth()
{
    m_source.DeleteSelected();
    m_destination.DeleteSelected();
    m_selection.clear();
}

void CMorpher::CopySelectedPoints(int toDestination)
{
    for (const CLinePointRef& ref : m_selection) {
        CFPoint* s = m_source.PointAt(ref);
        CFPoint* d = m_destination.PointAt(ref);
        // A reference that is missing from either set is skipped.
        if (!s || !d) continue;
        if (toDestination)
            *d = *s;
        else
            *s = *d;
    }
    Refresh();
}

// The order of the fields is the stored format: key, source lines, destination lines, path, warp
// flag. Reading and writing must change together.
void CMorpher::Serialize(CArchive& ar)
{
    m_key.Serialize(ar);
    m_source.Serialize(ar);
    m_destination.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_path << m_warpOnly;
        return;
    }
    std::string path;
    ar >> path;
    int32_t warp = 0;
    ar >> warp;
    m_path = StoredTextToUtf8(path);
    m_warpOnly = warp;
    // The references pointed into the lines that were just replaced.
    m_selection.clear();
    m_destTexture.reset();
    DeleteBitmaps();
    m_dirty = 1;
    // Read back into the effect the panel shows (Undo and Redo of its edits): the panel's views
    // take the lines and pictures as they now are, rather than keeping the old drawing until
    // they are clicked.
    if (CMorpherDlg* panel = Panel()) panel->RefreshViews();
}

// Hovering repaints the views without marking the effect dirty, unlike OnRedraw, which goes
// through Refresh.
void CMorpher::Listener::OnHoverPoint()
{
    if (CMorpherDlg* panel = m_owner.Panel()) panel->RefreshViews();
}

void CMorpher::Listener::OnDeleteSelection()
{
    CMorpherDlg* panel = m_owner.Panel();
    if (!panel) return;
    // The deletion goes through the panel because the panel wraps it in undo entries.
    panel->DeleteSelectedPoints();
}

// The edited set already holds the point. It is inserted into the other set at the same index and
// position, so that the two keep matching; the hit's own point serves if the lookup fails.
void CMorpher::Listener::OnPointInserted(CFeatureLineEditor& editor, const CFeatureLineHit& hit)
{
    const CFPoint* p = editor.PointAt({hit.line, hit.point});
    m_owner.OtherSet(editor).InsertPointAt(hit.line, hit.point, p ? *p : hit.point2);
    m_owner.Refresh();
}

// Brings the other set's last line into step after a line was added, extended or removed. With 3
// lines here and 4 there, the last one there is removed; with 3 and 2, a line is appended and
// filled; with equal counts, the last line is overwritten with a copy.
void CMorpher::Listener::OnLineGrown(CFeatureLineEditor& editor)
{
    CFeatureLineEditor& other = m_owner.OtherSet(editor);
    CFeatureLineArray& lines = other.GetLineArray();
    const size_t count = editor.GetLineArray().size();
    if (lines.size() > count) {
        lines.pop_back();
        return;
    }
    // back() needs at least one line.
    if (editor.GetLineArray().empty()) return;
    if (lines.size() < count) lines.push_back(std::make_unique<CFeatureLine>());
    lines.back()->Assign(*editor.GetLineArray().back());
}
