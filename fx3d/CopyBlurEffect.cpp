/*
 * Draws the object's picture as a stack of blended copies and keeps that stack in a display list
 * between frames. Draw asks PlanCopies for the stack, which takes the number and placing of the
 * copies from the subclass and their weights from CopyOpacities. Since the list holds finished
 * numbers, a change of Degree, compensateColor or rectangle needs the dirty flag set to show, as
 * TrackPreview does after each step.
 */
#include "fx3d/CopyBlurEffect.h"

#include "formfx/SettingsRecord.h"
#include "fx3d/TextureRectMesh.h"
#include "geometry/AffineMatrix.h"
#include "geometry/Mesh2D.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

#include <algorithm>

namespace {
// Pictures and movies start with their colour kept; drawn shapes do not.
int CompensateForCurrentObject()
{
    CScene* scene = FindScene();
    const CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    if (!object) return 0;
    const std::string& type = object->GetTypeName();
    return type == "Movie" || type == "Image" ? 1 : 0;
}
} // namespace

// compensateColor is settled here from the object that is current at this moment; choosing another
// object later does not alter it.
CCopyBlurEffect::CCopyBlurEffect(int32_t typeId, const CScalarEffectParams::Presets& presets)
    : compensateColor(CompensateForCurrentObject()),
      m_params(typeId, 4.0f, CScalarEffectParams::Compare::exact, CScalarEffectParams::Storage::value, presets)
{
}

std::unique_ptr<CMesh> CCopyBlurEffect::CreateMesh()
{
    m_mesh.reset();
    return MakeTextureRectMesh(m_rect, m_uMin, m_uMax, m_vMin, m_vMax);
}

// Returns n entries, or none when n is 0 or less. Without compensation, 4 copies at opacity 1 get
// 0.25 each, yet the lowest adds only 0.25 * 0.75^3 = 0.11 to the result while the top one adds
// 0.25.
std::vector<float> CCopyBlurEffect::CopyOpacities(int n, float opacity, bool compensate)
{
    std::vector<float> out(static_cast<size_t>(std::max(n, 0)));
    if (n <= 0) return out;
    const float share = 1.0f / static_cast<float>(n);
    if (!compensate) {
        for (float& o : out) o = opacity * share;
        return out;
    }
    // Going down from the copy on top: what is left of each copy after those above it cover it.
    float remaining = 1.0f;
    // With n = 4 and opacity 1, q runs 0.25, 0.33, 0.5, 1 from the top down while remaining goes
    // 1, 0.75, 0.5, 0.25, so each copy adds 0.25. remaining reaches 0 only after copy 0, when no
    // division follows.
    for (int j = n - 1; j >= 0; --j) {
        const float q = share / remaining;
        out[static_cast<size_t>(j)] = opacity * q;
        remaining *= 1.0f - q;
    }
    return out;
}

std::vector<CCopyBlurEffect::Copy> CCopyBlurEffect::PlanCopies(int width, int height, int alpha) const
{
    const int n = std::clamp(CopyCount(width, height), 1, kMaxCopies);
    const std::vector<float> opacities = CopyOpacities(n, static_cast<float>(alpha) / 255.0f, compensateColor != 0);
    std::vector<Copy> copies(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        copies[static_cast<size_t>(j)].opacity = opacities[static_cast<size_t>(j)];
        // The copy arrives with angle 0 and scale 1, so a subclass needs to write only what it
        // changes.
        PlaceCopy(j, n, width, height, copies[static_cast<size_t>(j)]);
    }
    return copies;
}

void CCopyBlurEffect::Draw(int alpha)
{
    const unsigned list = m_lists.GetBase();
    if (list == 0) return; // no context: nothing can be drawn
    EnableClip(1);
    // A different list number means the compiled copies are not under this one, so they are
    // recorded again. The opacity is not compared: a new alpha is baked in only when one of these
    // tests holds.
    if (!m_mesh || m_dirty || list != m_compiledList) {
        m_compiledList = list;
        RebuildMesh();
        m_dirty = 0;
        // GL_COMPILE only records; the copies appear when the list is called at the end of Draw.
        // The state changes and the closing glLoadIdentity are recorded too and run again with
        // each call.
        glNewList(list, GL_COMPILE);
        BindTexture();
        glDisable(GL_AUTO_NORMAL);
        glDisable(GL_NORMALIZE);
        // The copies lie in one plane and have to blend over each other in drawing order; a depth
        // test could reject the later ones.
        glDisable(GL_DEPTH_TEST);
        glShadeModel(GL_FLAT);
        const auto* mesh = dynamic_cast<const CMesh2D*>(m_mesh.get());
        const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
        if (mesh && w > 0 && h > 0) {
            const CFPoint c(static_cast<float>((m_rect.left + m_rect.right) / 2),
                            static_cast<float>((m_rect.top + m_rect.bottom) / 2));
            const CMeshVertex2D* vertices = mesh->GetVertices();
            const uint32_t* triangles = mesh->GetTriangles();
            for (const Copy& copy : PlanCopies(w, h, alpha)) {
                CAffineMatrix turn;
                turn.SetRotate(copy.angle);
                glColor4f(1.0f, 1.0f, 1.0f, copy.opacity);
                glBegin(GL_TRIANGLES);
                for (int t = 0; t < 3 * mesh->GetTriangleCount(); ++t) {
                    const CMeshVertex2D& v = vertices[triangles[t]];
                    // Scale and turn act on the offset from the centre, so the centre stays put.
                    // The texture coordinates are untouched, so each copy shows the same picture.
                    const CFPoint d =
                        turn.MapPointValue(CFPoint((v.position.x - c.x) * copy.scale.x, (v.position.y - c.y) * copy.scale.y));
                    glTexCoord2f(v.uv.x, v.uv.y);
                    glVertex2f(c.x + d.x, c.y + d.y);
                }
                glEnd();
            }
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEndList();
    }
    CallListUnderObject(list);
    EnableClip(0);
}

int CCopyBlurEffect::TrackPreview(UINT, CWnd* canvas, int, int)
{
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    ::SetCapture(window);
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_MOUSEMOVE) {
            float& degree = Degree();
            degree += 1.0f;
            // The largest Degree itself is still shown: with a maximum of 360, the step from 360
            // gives 361 and starts again at 0.
            if (degree > GetMaxDegree()) degree = 0.0f;
            SetDirty(1);
            if (m_changeCallback) m_changeCallback();
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        ::DispatchMessage(&msg);
    }
    // Released only if it is still held here, so a window that took the capture in the meantime
    // keeps it.
    if (::GetCapture() == window) ::ReleaseCapture();
    return 1;
}

void CCopyBlurEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_params.Serialize(ar);
        SerializeSessionFlag(ar, kBlurCompensateBuild, compensateColor);
        return;
    }
    // Both read before either changes: a short record leaves the effect as it was.
    CScalarEffectParams read = m_params;
    read.Serialize(ar);
    int32_t compensate = compensateColor;
    SerializeSessionFlag(ar, kBlurCompensateBuild, compensate);
    m_params.Copy(read);
    compensateColor = compensate;
}
