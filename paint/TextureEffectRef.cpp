/*
 * Keeps an effect name and the effect object made from it in step. A change of name goes through
 * the process-wide registry, which makes a fresh object, and parameters are then copied or read
 * into that object, so two references do not share one.
 */
#include "paint/TextureEffectRef.h"

#include "paint/TextureEffectRegistry.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

// m_effect is made from m_name, which relies on m_name being declared first in the class.
CTextureEffectRef::CTextureEffectRef() : m_name("NoEffect"), m_effect(GetTextureEffectRegistry().Create(m_name)) {}

CTextureEffectRef::CTextureEffectRef(const CTextureEffectRef& other) : CTextureEffectRef() { *this = other; }

CTextureEffectRef::~CTextureEffectRef() = default;

CTextureEffectRef& CTextureEffectRef::operator=(const CTextureEffectRef& other)
{
    if (this == &other) return *this;
    m_name = other.m_name;
    m_effect = GetTextureEffectRegistry().Create(m_name);
    if (m_effect && other.m_effect) m_effect->CopyFrom(*other.m_effect);
    return *this;
}

bool CTextureEffectRef::operator==(const CTextureEffectRef& other) const
{
    if (m_name != other.m_name) return false;
    // With an effect missing on either side, the two are equal only when both are missing.
    if (!m_effect || !other.m_effect) return m_effect == other.m_effect;
    return m_effect->IsEqual(*other.m_effect);
}

bool CTextureEffectRef::SetName(const std::string& name)
{
    std::unique_ptr<CTextureEffect> effect = GetTextureEffectRegistry().Create(name);
    if (!effect) return false;
    m_name = name;
    m_effect = std::move(effect);
    return true;
}

void CTextureEffectRef::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_name;
        if (m_effect) m_effect->Serialize(ar);
        return;
    }
    // Name and effect are read into locals, so an exception during the read leaves the members
    // untouched.
    std::string name;
    ar >> name;
    std::unique_ptr<CTextureEffect> effect = GetTextureEffectRegistry().Create(name);
    if (!effect) throw CArchiveException(CArchiveException::badClass, "unknown texture effect");
    effect->Serialize(ar);
    m_name = std::move(name);
    m_effect = std::move(effect);
}
