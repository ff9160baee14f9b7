/*
 * Records an object's form effect and key set for undo and redo. Loading a record creates the
 * effect by its type id and holds it in m_effect, while the keys go straight into the object. Undo
 * or Redo then hands the held effect to the object, so a load has to come before either has
 * anything to do.
 */
#include "model/FormEffectComand.h"

#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

CFormEffectComand::CFormEffectComand() : CComand(ComandType::FormEffect, 0) {}

CFormEffectComand::CFormEffectComand(int objectIndex, int keepRedo) : CFormEffectComand()
{
    m_index = objectIndex;
    GetComandManager().Push(this, keepRedo);
}

CFormEffectComand::~CFormEffectComand() = default;

void CFormEffectComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    CScene& scene = GetScene();
    if (ar.IsStoring()) {
        ar << m_index;
        CGraphObj* object = RecordedObject(m_index);
        // An effect still held from a load is stored in preference to the one the object has now.
        CFormEffect* effect = m_effect ? m_effect.get() : object->GetFormEffect();
        if (!effect) throw CArchiveException(CArchiveException::genericException, "object without form effect");
        // The type goes ahead of the effect's data because a load must create the right effect
        // before that effect can read itself.
        ar << effect->GetType();
        effect->Serialize(ar);
        object->GetKeySet().Serialize(ar);
        return;
    }
    std::int32_t id;
    ar >> m_index >> id;
    CGraphObj* object = RecordedObject(m_index);
    m_effect = CFormEffectRegistry::Instance().CreateEffect(id);
    if (!m_effect) throw CArchiveException(CArchiveException::badClass, "form effect");
    m_effect->Serialize(ar);
    object->GetKeySet().Serialize(ar);
    object->SetFrame(scene.GetCurFrame(), 0);
}

void CFormEffectComand::GiveEffect()
{
    CScene& scene = GetScene();
    // Does nothing when no effect is held or the index no longer names an object in the scene.
    if (!m_effect || m_index < 0 || m_index >= scene.GetObjectCount()) return;
    CGraphObj* object = scene.GetObjectAt(m_index);
    // A new effect starts its key track afresh: the keys read with it are put back after it.
    CMemFile keys;
    {
        CArchive ar(&keys, CArchive::store);
        object->GetKeySet().Serialize(ar);
        ar.Close();
    }
    object->SetFormEffect(std::move(m_effect), nullptr);
    // Storing left the position at the end of the keys, so it is rewound before they are read.
    keys.SeekToBegin();
    {
        CArchive ar(&keys, CArchive::load);
        object->GetKeySet().Serialize(ar);
    }
    object->SetFrame(scene.GetCurFrame(), 0);
}

void CFormEffectComand::Redo()
{
    GiveEffect();
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CFormEffectComand::Undo()
{
    // The same step as Redo: the direction lies in which snapshot was loaded.
    GiveEffect();
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
