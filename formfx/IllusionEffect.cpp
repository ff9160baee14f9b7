/*
 * Draws the picture and its fading tail from one display list that is recompiled when the effect
 * is dirty or the list changes. Draw has the mesh rebuilt, takes the copy count from it and gives
 * each copy the opacity CopyAlpha computes. CreateMesh lays the copies out along m_pathDirection,
 * so that must be set before the rebuild.
 */
#include "formfx/IllusionEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/SettingsRecord.h"
#include "formfx/IllusionMesh.h"

#include <GL/gl.h>

namespace {
const CFormEffectRegistrar<CIllusionEffect> g_registrar(1, &CIllusionEffect::CreateDefaultParams);
}

CIllusionEffect::CIllusionEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig)
{
    // The object replaces it with its motion's direction before every draw.
    m_pathDirection = CFPoint(0.70710677f, 0.70710677f);
}

void CIllusionEffect::Serialize(CArchive& ar)
{
    SerializeSettingThenParams(ar, alpha, m_params);
}

std::unique_ptr<CMesh> CIllusionEffect::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CIllusionMesh>();
    mesh->rect = m_rect;
    mesh->uMin = m_uMin;
    mesh->uMax = m_uMax;
    mesh->vMin = m_vMin;
    mesh->vMax = m_vMax;
    mesh->BuildTail(Value(), m_pathDirection);
    return mesh;
}

int CIllusionEffect::CopyAlpha(int q, int n, int opacity, float tailAlpha)
{
    const float a = static_cast<float>(opacity) * 0.003921569f;
    if (q == n - 1) return static_cast<int>(a * 255.0f);
    // The tail rises linearly toward the object and, with tailAlpha up to 100, stays below a fifth
    // of its opacity. For n = 4, opacity 255 and tailAlpha 25, copies 0 to 2 get 3, 6 and 9, and
    // the object 255.
    return static_cast<int>(static_cast<float>(q + 1) / static_cast<float>(n) * a * tailAlpha * 0.002f * 255.0f);
}

void CIllusionEffect::Draw(int opacity)
{
    const unsigned list = m_lists.GetBase();
    if (list == 0) return;
    if (m_dirty || list != m_compiledList) {
        m_compiledList = list;
        RebuildMesh();
        m_dirty = 0;
        const auto& mesh = static_cast<const CIllusionMesh&>(*m_mesh);
        // An empty frame gives 0 copies and no triangles, so CopyAlpha does not divide by zero.
        const int n = mesh.GetCopies();
        glNewList(list, GL_COMPILE);
        BindTexture();
        glDisable(GL_AUTO_NORMAL);
        glDisable(GL_NORMALIZE);
        // Without the depth test the drawing order decides: the farthest copy comes first and the
        // object last, on top.
        glDisable(GL_DEPTH_TEST);
        glShadeModel(GL_FLAT);
        glBegin(GL_TRIANGLES);
        const CMeshVertex2D* v = mesh.GetVertices();
        const uint32_t* tri = mesh.GetTriangles();
        for (int i = 0; i < mesh.GetTriangleCount(); ++i) {
            // Each copy in its own opacity: the colour is issued before the triangle's vertices,
            // so every vertex, the provoking one included, carries it.
            glColor4ub(255, 255, 255, static_cast<GLubyte>(CopyAlpha(i / 2, n, opacity, alpha) & 0xFF));
            for (int c = 0; c < 3; ++c) {
                const CMeshVertex2D& p = v[tri[3 * i + c]];
                glTexCoord2f(p.uv.x, p.uv.y);
                glVertex2f(p.position.x, p.position.y);
            }
        }
        glEnd();
        glShadeModel(GL_SMOOTH);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEndList();
    }
    CallListUnderObject(list);
}

std::vector<CSliderField> CIllusionEffect::GetSliderFields()
{
    return {CSliderField::Float(796, 1, 100, alpha), CSliderField::Float(792, 1, 512, m_params.Value())};
}
