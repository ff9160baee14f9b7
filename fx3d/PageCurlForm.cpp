/*
 * Keeps the settings of the page curl and turns them into a drawn mesh. Draw hands DrawLitEffect a
 * callback that makes the mesh through CreateMesh, which sets it up, builds it and places it in
 * that order. These steps run inside Guarded, so a failure ends only its own step and is reported
 * by that step's text.
 */
#include "fx3d/PageCurlForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/PageCurlMesh.h"
#include "geometry/FileVersion.h"
#include "geometry/GLCamera.h"
#include "geometry/StatusReport.h"
#include "platform/Archive.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {
const CFormEffectRegistrar<CPageCurlForm> g_registrar(2, &CPageCurlForm::CreateDefault);

// Keys of a page curl are equal within 0.002, stored as the value alone, and fall: the page
// lies curled away before and after the effect.
CScalarEffectParams NewParams(float degree)
{
    return CScalarEffectParams(CPageCurlForm::kTypeId, degree, CScalarEffectParams::Compare::tolerant,
                               CScalarEffectParams::Storage::value, CScalarEffectParams::kFalling, 0.002f);
}

constexpr int kLightsBuild = 38;

// Runs one guarded step; a failed allocation or a thrown error is told once, by its text, in
// the status bar (no box in the middle of a draw), and the caller goes on.
template <class Work>
bool Guarded(const char* text, Work&& work)
{
    try {
        if (CPageCurlForm::failStepForTest == text) throw std::bad_alloc();
        work();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::exception&) {
    }
    ReportFileErrorOnce(text, text);
    return false;
}
} // namespace

std::string CPageCurlForm::failStepForTest;

CPageCurlForm::CPageCurlForm() : CFormEffectWithDialog(kTypeId), m_params(NewParams(0.5f))
{
    const float y[3] = {0.0f, 1.0f, 0.5f};
    for (int k = 0; k < 3; ++k) {
        lights[k].enabled = k < 2 ? 1 : 0;
        lights[k].position = CVector3f{0.5f, y[k], 1000.0f, 1.0f};
        lights[k].red = lights[k].green = lights[k].blue = 0.5f;
    }
}

std::unique_ptr<CEffectParams> CPageCurlForm::CreateDefault()
{
    return std::make_unique<CScalarEffectParams>(NewParams(0.0f));
}

void CPageCurlForm::Step()
{
    m_dirty = 1;
    float& degree = Degree();
    // From 99 this gives 100, which is kept; the next step makes 101 and wraps to 0.
    degree += 1.0f;
    if (degree > 100.0f) degree = 0.0f;
}

void CPageCurlForm::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << radius << direction << m_stored1 << m_stored2 << m_stored3 << enableLight;
        for (CLight& light : lights) light.Serialize(ar);
        m_params.Serialize(ar);
        return;
    }
    float r, d, s1, s2;
    int32_t s3, lit;
    ar >> r >> d >> s1 >> s2 >> s3 >> lit;
    // Everything is read into locals and assigned only at the end, so an error thrown midway
    // leaves the effect unchanged. Files before build 38 hold no lights, and the copies then bring
    // back the present ones.
    CLight read[3] = {lights[0], lights[1], lights[2]};
    if (GetFileBuild() >= kLightsBuild)
        for (CLight& light : read) light.Serialize(ar);
    CScalarEffectParams params = m_params;
    params.Serialize(ar);
    radius = r;
    direction = d;
    m_stored1 = s1;
    m_stored2 = s2;
    m_stored3 = s3;
    enableLight = lit;
    std::copy(read, read + 3, lights);
    m_params = params;
}

std::unique_ptr<CMesh> CPageCurlForm::CreateMesh()
{
    Guarded("Delete Mesh Exption", [&] { m_mesh.reset(); });
    std::unique_ptr<CPageCurlMesh> mesh;
    Guarded("Init Form Mesh Exption", [&] {
        mesh = std::make_unique<CPageCurlMesh>();
        // This widens the effect's own rectangle, which stays so: left 10 and right 15 become 10
        // and 18.
        if (m_rect.right - m_rect.left < 8) m_rect.right = m_rect.left + 8;
        if (m_rect.bottom - m_rect.top < 8) m_rect.bottom = m_rect.top + 8;
        mesh->SetUpFrom(*this);
        // Direction 0 is built as 0.01 degrees, so level corners come to differ slightly in
        // height. Degree 50 becomes progress 0.5.
        mesh->SetParams(direction + 0.01f, std::max(radius, kMinRadius), Degree() * 0.01f);
    });
    if (!mesh) return nullptr;
    Guarded("Create Form Mesh Exption", [&] {
        mesh->Build();
        const char* place = mesh->GetVertexCount() > 0 ? "Have Ver Excption" : "No Ver Excption";
        // The inner guard swallows a failed placement, so the outer text is told only for a failed
        // Build.
        Guarded(place, [&] { mesh->PlaceCurl(); });
    });
    return mesh;
}

void CPageCurlForm::Draw(int alpha)
{
    const bool drawn = Guarded("PageCurl Render  Exption", [&] {
        DrawLitEffect(*this, alpha, LitVariant::pageCurl, enableLight, lights, [this] {
            Guarded("m_lpMesh = Form() Exption", [this] { m_mesh = CreateMesh(); });
            return m_mesh.get();
        });
    });
    if (!drawn) {
        // An interrupted draw may have left the camera and the lighting states switched; this
        // brings back the flat view for whatever draws next.
        GetGLCamera()->SetOrtho();
        for (GLenum state : {GL_LIGHT0, GL_LIGHT1, GL_LIGHTING, GL_NORMALIZE}) glDisable(state);
    }
}
