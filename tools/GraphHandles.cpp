#include "tools/GraphHandles.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ShapeSet.h"
#include "model/GraphObj.h"
#include "model/Scene.h"

#include <cmath>

CGraphHandles::CGraphHandles(CGraphObj* owner) : m_owner(owner)
{
    m_motionPath.SetEditMode(1);
    m_motionPath.SetType(kPathCollinearHandles);
    RefreshMotionPath();
}

CGraphHandles::~CGraphHandles() = default;

void CGraphHandles::GetCorners(CFPoint corners[5]) const
{
    RECT r{0, 0, 0, 0};
    if (m_owner && m_owner->GetOutline()) r = m_owner->GetOutline()->GetBounds();
    CAffineMatrix m;
    if (m_owner) m_owner->GetTransform()->GetMatrix(m);
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    corners[0] = m.MapPointValue(CFPoint(l, t));
    corners[1] = m.MapPointValue(CFPoint(rr, t));
    corners[2] = m.MapPointValue(CFPoint(rr, b));
    corners[3] = m.MapPointValue(CFPoint(l, b));
    CFPoint dir(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (len > 0.0f) dir = CFPoint(dir.x / len, dir.y / len);
    corners[4] = CFPoint((corners[1].x + corners[2].x) / 2.0f + dir.x * 15.0f,
                         (corners[1].y + corners[2].y) / 2.0f + dir.y * 15.0f);
}

void CGraphHandles::RefreshMotionPath()
{
    if (!m_owner) return;
    if (CMotionKeyTrack* track = m_owner->GetKeySet().GetPositionTrack())
        BuildMotionPath(*track, &m_motionPath, &m_owner->TransformField().anchor);
}

void CGraphHandles::ApplyMotionPath()
{
    if (!m_owner) return;
    CKeySet& keys = m_owner->GetKeySet();
    if (CMotionKeyTrack* track = keys.GetPositionTrack())
        UpdateKeysFromMotionPath(*track, m_motionPath, &m_owner->TransformField().anchor);
    keys.SetFrame(GetScene().GetCurFrame(), 0);
}

void CGraphHandles::SetupPathEditor(int) {}

void CGraphHandles::SetupTransformEditor(int select)
{
    if (select) m_transformSelected = 1;
}

void CGraphHandles::SetupTextEditor(int) {}

void CGraphHandles::SetupFigureTextEditor() {}
