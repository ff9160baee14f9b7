/*
 * Holds the state and drawing steps that form effects share. A mesh is made through the virtual
 * CreateMesh and kept in m_mesh; DrawStandard2D compiles it into a display list and replays that
 * list under the current matrix until the effect is dirty or the list changes. GetBounds can also
 * build the mesh, and the preview loop steps the effect while the mouse is captured. The present
 * callback is shared by the whole program.
 */
#include "formfx/FormEffect.h"

#include "formfx/EffectSettingsDlg.h"
#include "geometry/Mesh2D.h"
#include "geometry/RenderFlags.h"
#include "geometry/ViewTransform.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

namespace {
void (*g_presentCallback)() = nullptr;
}

CFormEffect::~CFormEffect()
{
    // The dialog belongs to the effect page and outlives us; it must not keep a dangling link.
    if (m_settingsDialog) m_settingsDialog->AttachEffect(nullptr);
}

RECT& CFormEffect::GetBounds(RECT& out, const CObjectTransform& transform)
{
    // The dirty flag is left set because the display list still holds the old mesh; clearing it
    // here would make DrawStandard2D replay outdated geometry.
    if (!m_mesh || m_dirty) RebuildMesh();
    if (!m_mesh) {
        out = RECT{};
        return out;
    }
    const auto* flat = dynamic_cast<const CMesh2D*>(m_mesh.get());
    if (flat && flat->GetVertexCount() == 0) {
        CMesh2D corners;
        const float l = static_cast<float>(m_rect.left), t = static_cast<float>(m_rect.top);
        const float r = static_cast<float>(m_rect.right), b = static_cast<float>(m_rect.bottom);
        for (const CFPoint& p : {CFPoint(l, t), CFPoint(r, t), CFPoint(r, b), CFPoint(l, b)}) corners.AddVertex(p, {}, -1);
        return corners.GetBounds(out, transform);
    }
    return m_mesh->GetBounds(out, transform);
}

int CFormEffect::TrackPreview(UINT, CWnd* canvas, int, int)
{
    return RunPreviewLoop(canvas);
}

int CFormEffect::RunPreviewLoop(CWnd* canvas)
{
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    ::SetCapture(window);
    ::SetTimer(window, 1, static_cast<UINT>(m_timerPeriod));
    // The callback runs after Step, so it sees the state of the new tick.
    auto step = [this] {
        Step();
        if (m_changeCallback) m_changeCallback();
    };
    step();
    MSG msg;
    // The capture is tested before waiting for a message, so a capture lost during dispatch ends
    // the loop at once.
    while (::GetCapture() == window && NextLoopMessage(msg)) {
        if (msg.message == WM_TIMER || msg.message == WM_MOUSEMOVE) {
            step();
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        ::DispatchMessage(&msg);
    }
    // Released only while still held, so a capture that has since gone to another window is left
    // alone.
    if (::GetCapture() == window) ::ReleaseCapture();
    ::KillTimer(window, 1);
    return 1;
}

void CFormEffect::SetTexCoords(const CFPoint& uRange, const CFPoint& vRange)
{
    m_uMin = uRange.x;
    m_uMax = uRange.y;
    m_vMin = vRange.x;
    m_vMax = vRange.y;
}

void CFormEffect::GetTexCoords(float& uMin, float& uMax, float& vMin, float& vMax) const
{
    uMin = m_uMin;
    uMax = m_uMax;
    vMin = m_vMin;
    vMax = m_vMax;
}

void CFormEffect::BindTexture() const
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
}

void CFormEffect::EnableClip(int enable)
{
    // The leading :: picks the global flags, not this class's m_renderFlags. When the flag is set,
    // the scissor test is neither switched on nor off.
    if (::GetRenderFlags()[1]) return;
    if (enable)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

void CFormEffect::RebuildMesh()
{
    // The old mesh is freed before CreateMesh runs, so the two do not exist side by side. The
    // result may be null, which callers check.
    m_mesh.reset();
    m_mesh = CreateMesh();
}

void CFormEffect::LoadObjectMatrix() const
{
    const CViewTransform& view = GetViewTransform();
    const float zoom = view.GetZoom();
    const CFPoint offset = view.GetOffset();
    const CFPoint origin = view.GetOrigin();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // In identity mode the view reports zoom 1 and no offset, so it contributes nothing.
    glTranslatef(offset.x, offset.y, 0.0f);
    // OpenGL applies the last call to the points first: object scale, turn about the anchor,
    // position, then zoom. This shift keeps the view origin fixed: with origin 100 and zoom 2, x =
    // 100 stays at 100 and 110 goes to 120.
    glTranslatef(origin.x * (1.0f - zoom), origin.y * (1.0f - zoom), 0.0f);
    glScalef(zoom, zoom, 1.0f);
    glTranslatef(m_transform.position.x, m_transform.position.y, 0.0f);
    glTranslatef(m_transform.anchor.x, m_transform.anchor.y, 0.0f);
    glRotatef(m_transform.angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-m_transform.anchor.x, -m_transform.anchor.y, 0.0f);
    glScalef(m_transform.scale.x, m_transform.scale.y, 1.0f);
}

void CFormEffect::DrawStandard2D(int alpha, bool filterByFlags, Rebuild rebuild)
{
    const unsigned list = m_lists.GetBase();
    if (list == 0) return; // no context: nothing can be drawn
    // A block reserved anew (the contexts were remade) holds no list yet.
    const bool missing = !m_mesh && rebuild == Rebuild::whenMissingOrDirty;
    // With Rebuild::whenDirty a missing mesh alone does not lead here, but a changed list number
    // still does.
    if (missing || m_dirty || list != m_compiledList) {
        m_compiledList = list;
        // Built before glNewList, so that OpenGL calls made while building are not recorded in the
        // list.
        RebuildMesh();
        m_dirty = 0;
        // GL_COMPILE records without drawing. The object matrix stays outside the list, so moving
        // the object alone needs no new list.
        glNewList(list, GL_COMPILE);
        BindTexture();
        if (filterByFlags) {
            const GLint filter = (m_renderFlags & FORMFX_LINEAR_FILTER) ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
        // The opacity is compiled in: a later draw at another opacity replays this list until
        // the object marks the effect dirty, which it does on every frame evaluation.
        const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
        if (m_mesh) m_mesh->Draw(&colour);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEndList();
    }
    CallListUnderObject(list);
}

void CFormEffect::CallListUnderObject(unsigned list) const
{
    LoadObjectMatrix();
    EnableClip(1);
    glCallList(list);
    // Leaves an identity model-view matrix behind, so later drawing does not inherit the object's
    // placement.
    glLoadIdentity();
    EnableClip(0);
}

void SetFormEffectPresentCallback(void (*present)())
{
    // One callback is held at a time: a new one replaces the last, and null turns presenting off.
    g_presentCallback = present;
}

void PresentFormEffectCanvas()
{
    if (g_presentCallback) g_presentCallback();
}
