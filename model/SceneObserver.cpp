#include "model/SceneObserver.h"

#include "model/Scene.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"

bool CWindowPlacement::Load()
{
    if (name.empty()) return false;
    std::vector<BYTE> data;
    try {
        if (!LoadDataFile(name, data)) return false;
    } catch (const CException&) {
        return false;
    }
    if (data.size() != 20) return false;
    std::int32_t v[5];
    for (int i = 0; i < 5; ++i) {
        std::uint32_t w = 0;
        for (int b = 0; b < 4; ++b) w |= static_cast<std::uint32_t>(data[static_cast<std::size_t>(i * 4 + b)]) << (8 * b);
        v[i] = static_cast<std::int32_t>(w);
    }
    rect = {v[0], v[1], v[2], v[3]};
    visible = v[4];
    known = true;
    return true;
}

void CWindowPlacement::Save() const
{
    if (name.empty() || !known || !IsValidRecordName(name)) return;
    BYTE bytes[20];
    const std::int32_t v[5] = {rect.left, rect.top, rect.right, rect.bottom, visible};
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<BYTE>(static_cast<std::uint32_t>(v[i]) >> (8 * b));
    SaveDataFile(name, bytes, 20);
}

void CWindowPlacement::SetRect(const RECT& r)
{
    rect = r;
    known = true;
}

CSceneObserver::CSceneObserver() : hints{3} {}

CSceneObserver::~CSceneObserver()
{
    CScene* scene = m_scene ? m_scene : FindScene();
    if (scene) scene->RemoveObserver(this);
    placement.Save();
}

void CSceneObserver::Attach(CScene* scene)
{
    m_scene = scene;
    if (scene) scene->AddObserver(this);
}

int CSceneObserver::UpdateOthers(int kind)
{
    CScene* scene = m_scene ? m_scene : &GetScene();
    return scene->UpdateAllViews(this, kind);
}

void CSceneObserver::Notify(int kind)
{
    for (int h : hints) {
        if (h == kind || h == 3) {
            OnUpdate();
            return;
        }
    }
}

CTCItem* CSceneObserver::GetTimeLineRoot() const
{
    return m_scene ? m_scene->GetTimeLineRoot() : nullptr;
}
