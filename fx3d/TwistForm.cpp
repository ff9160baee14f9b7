/*
 * Builds a grid of vertices, bends it into a ribbon twist and joins it with triangles. CreateMesh
 * hands the mesh the form's maximum angle and the Degree as a fraction, then places the result.
 * The Degree lives in m_params, which the constructor fills before Step, Serialize or CreateMesh
 * can use it.
 */
#include "fx3d/TwistForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "imagefx/GrayParams.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>

namespace {
const CFormEffectRegistrar<CTwistForm> g_registrar(2, &CreateGrayParams);
}

int CTwistMesh::GridSize(float worldWidth, float worldHeight)
{
    const int nh = static_cast<int>(worldHeight * 0.25f + 0.5f);
    const int nw = static_cast<int>(worldWidth * 0.25f + 0.5f);
    const int n = std::max(nh, nw);
    // A 100 x 60 world gives max(15, 25) = 25 points a side. The floor of 4 keeps BuildTwist from
    // dividing by N - 1 = 0.
    return n < 5 ? 4 : std::min(n, kMaxGrid);
}

int CTwistMesh::BuildTwist(float fraction)
{
    Clear();
    const float W = m_worldWidth, H = m_worldHeight, d = m_eyeDepth;
    if (!(W > 0.0f) || !(H > 0.0f)) return 1; // nothing to twist
    const int N = GridSize(W, H);
    const float A = fraction * maxAngle * 0.017453292f;
    const float last = static_cast<float>(N - 1);
    m_vertices.reserve(static_cast<size_t>(N * N));
    for (int i = 0; i < N; ++i) {
        const float m = static_cast<float>(i) / last;
        const float r = (m - 0.5f) * H;
        for (int j = 0; j < N; ++j) {
            const float s = static_cast<float>(j) / last;
            // The angle is 0 at s = 1 and -A at s = 0, so the right edge stays put.
            const float a = (s - 1.0f) * A;
            CVertex3D v;
            v.position.Set((s - 0.5f) * W, std::cos(a) * r, std::sin(a) * r - d);
            v.normal.Set(0.0f, 0.0f, 1.0f);
            v.uv = CFPoint(MapU(s), MapV(1.0f - m));
            Append(v);
        }
    }
    m_faces.reserve(static_cast<size_t>(2 * (N - 1) * (N - 1)));
    for (int r = 0; r < N - 1; ++r)
        for (int c = 0; c < N - 1; ++c) {
            const int k = r * N + c;
            AddFace(k, k + N, k + N + 1);
            AddFace(k + N + 1, k + 1, k);
        }
    return 1;
}

CTwistForm::CTwistForm() : CFormEffectWithDialog(kGrayEffectId)
{
    std::unique_ptr<CEffectParams> params = CreateGrayParams();
    // The cast is unchecked: CreateGrayParams has to return a CScalarEffectParams.
    m_params.reset(static_cast<CScalarEffectParams*>(params.release()));
}

void CTwistForm::Step()
{
    m_dirty = 1;
    StepPercent(Degree());
}

void CTwistForm::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << maxAngle;
    else
        ar >> maxAngle;
    m_params->Serialize(ar);
}

std::unique_ptr<CMesh> CTwistForm::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CTwistMesh>();
    mesh->SetUpFrom(*this);
    mesh->maxAngle = maxAngle;
    if (!mesh->BuildTwist(Degree() * 0.01f)) return nullptr;
    mesh->Place();
    return mesh;
}
