#include "model/GraphObj.h"

#include "model/Scene.h"
#include "panels/TCItem.h"

void CGraphObj::RowDeleter::operator()(CTCItem* row) const
{
    CTCItem::DeleteTree(row);
}

CGraphObj::CGraphObj()
{
    m_startFrame = GetScene().GetCurFrame();
    m_endFrame = m_startFrame + 1;
}

CGraphObj::~CGraphObj() = default;

void CGraphObj::SetMask(const CObjectMask&) {}
void CGraphObj::SetMaskPath(const CBezierPath&) {}
void CGraphObj::BuildImage() {}
void CGraphObj::Render() {}
CObjectTransform* CGraphObj::GetTransform() { return nullptr; }
int CGraphObj::OnAfterLoad() { return 1; }
void CGraphObj::ApplyFormEffect() {}
void CGraphObj::PrepareTexture() {}
void CGraphObj::ResetTextureReady() {}
void CGraphObj::UpdateAtFrame(int) {}
void CGraphObj::SetFrame(int, int) {}
void CGraphObj::Serialize(CArchive&) {}
void CGraphObj::Tween(CGraphObj*, CGraphObj*, float) {}
void CGraphObj::UpdateEffectFlags(int) {}

CTCItem* CGraphObj::GetTimeLineItem()
{
    if (!m_row) {
        m_row.reset(new CTCItem());
        m_row->rowType = m_rowKind;
        m_row->object = this;
        m_row->caption = m_typeName;
        m_row->visible = m_visible;
        m_row->locked = m_locked;
        m_row->SetupButtons();
    }
    return m_row.get();
}

int CGraphObj::IsVisible() const
{
    return m_row ? m_row->visible : m_visible;
}

int CGraphObj::IsLocked() const
{
    return m_row ? m_row->locked : m_locked;
}

void CGraphObj::SetVisible(int flag)
{
    m_visible = flag;
    if (m_row) m_row->visible = flag;
}

void CGraphObj::SetLocked(int flag)
{
    m_locked = flag;
    if (m_row) m_row->locked = flag;
}

void CGraphObj::ShiftFrames(int delta)
{
    m_startFrame += delta;
    m_endFrame += delta;
}
