/*
 * Runs the explode effect by handing its settings and Degree to a CExplodeMesh on each draw. Draw
 * switches the camera to perspective, gets the mesh from CreateMesh, draws it and switches back to
 * the flat projection. The mesh is reused while viewport and object keep their sizes; only the
 * shards' places are worked out anew.
 */
#include "fx3d/ExplodeForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/ExplodeMesh.h"
#include "geometry/GLCamera.h"
#include "platform/Archive.h"
#include "platform/TimerClock.h"

#include <GL/gl.h>


namespace {
const CFormEffectRegistrar<CExplodeForm> g_registrar(2, &CExplodeForm::CreateDefault);

// The constructor and CreateDefault both start from this, so the effect's own parameters and fresh
// default ones agree in id, comparison and storage.
std::unique_ptr<CScalarEffectParams> NewParams()
{
    return std::make_unique<CScalarEffectParams>(CExplodeForm::kTypeId, 4.0f, CScalarEffectParams::Compare::exact,
                                                 CScalarEffectParams::Storage::idAndValue,
                                                 CScalarEffectParams::kRising);
}
} // namespace

CExplodeForm::CExplodeForm() : CExplodeForm(ClockSeed()) {}

CExplodeForm::CExplodeForm(std::uint32_t seed) : CFormEffectWithDialog(kTypeId), m_params(*NewParams()), m_seed(seed) {}

std::unique_ptr<CEffectParams> CExplodeForm::CreateDefault()
{
    return NewParams();
}

void CExplodeForm::Draw(int alpha)
{
    glLoadIdentity();
    const CGLCamera* camera = GetGLCamera();
    camera->SetPerspective();
    m_mesh = CreateMesh();
    BindTexture();
    // White with the opacity in the top byte: an alpha of 128 gives 0x80FFFFFF.
    const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
    if (m_mesh) m_mesh->Draw(&colour);
    camera->SetOrtho();
}

void CExplodeForm::Step()
{
    m_dirty = 1;
    StepPercent(Degree());
}

void CExplodeForm::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << velocity << accelerate << gravity;
        m_params.Serialize(ar);
        return;
    }
    // Everything is read into locals first, so a read that fails part way leaves the effect
    // unchanged. The seed is not part of the record.
    float v = 0.0f, a = 0.0f, g = 0.0f;
    ar >> v >> a >> g;
    CScalarEffectParams read = m_params;
    read.Serialize(ar);
    velocity = v;
    accelerate = a;
    gravity = g;
    m_params = read;
}

// Takes the mesh out of m_mesh and returns it, so the caller has to store the result, as Draw
// does, or the mesh is lost. A held mesh of another type counts as none and is replaced.
std::unique_ptr<CMesh> CExplodeForm::CreateMesh()
{
    const RECT& viewport = GetGLCamera()->GetViewport();
    const SIZE size{viewport.right - viewport.left, viewport.bottom - viewport.top};
    std::unique_ptr<CMesh> owned = std::move(m_mesh);
    auto* mesh = dynamic_cast<CExplodeMesh*>(owned.get());
    // A resized object needs its lattice anew as well; the seed keeps the shards' flights.
    const SIZE rect{m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    if (mesh && (size.cx != m_viewport.cx || size.cy != m_viewport.cy || rect.cx != m_builtRect.cx ||
                 rect.cy != m_builtRect.cy)) {
        owned.reset();
        mesh = nullptr;
    }
    const bool fresh = mesh == nullptr;
    if (fresh) {
        m_viewport = size;
        m_builtRect = rect;
        owned = std::make_unique<CExplodeMesh>();
        mesh = static_cast<CExplodeMesh*>(owned.get());
        mesh->SetSeed(m_seed);
    }
    mesh->SetUpFrom(*this);
    // Set before Build, which scales the shards' flights by the velocity as it draws them.
    mesh->velocity = velocity;
    mesh->accelerate = accelerate;
    mesh->gravity = gravity;
    if (fresh) mesh->Build();
    mesh->Deform(Degree() * 0.01f);
    return owned;
}
