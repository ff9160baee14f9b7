/*
 * Stores, loads and clones the three kinds of key, with one shared helper fixing the field order
 * for both directions.
 */
#include "model/Key.h"

#include "platform/Archive.h"

namespace {

template <class KeyT, class Fn>
void SerializeKey(CArchive& ar, KeyT& key, Fn serializeValue)
{
    serializeValue(key.value);
    // handlesFlag is not part of the record, so the caller must set it the same way before storing
    // and loading; otherwise the fields that follow are read from the wrong bytes.
    if (key.handlesFlag) {
        serializeValue(key.inHandle);
        serializeValue(key.outHandle);
    }
    if (ar.IsStoring())
        ar << key.smooth << key.selected;
    else
        ar >> key.smooth >> key.selected;
}

}  // namespace

void CVectorKey::Serialize(CArchive& ar)
{
    SerializeKey(ar, *this, [&](CVectorKeyValue& v) { v.Serialize(ar); });
}

std::unique_ptr<CKey> CVectorKey::Clone() const
{
    auto copy = std::make_unique<CVectorKey>();
    CopyInto(*copy);
    return copy;
}

void CScalarKey::Serialize(CArchive& ar)
{
    SerializeKey(ar, *this, [&](CScalarKeyValue& v) { v.Serialize(ar); });
}

std::unique_ptr<CKey> CScalarKey::Clone() const
{
    auto copy = std::make_unique<CScalarKey>();
    CopyInto(*copy);
    return copy;
}

void CEffectKey::Serialize(CArchive& ar)
{
    SerializeKey(ar, *this, [&](CEffectKeyValue& v) { v.Serialize(ar, m_factory); });
}

std::unique_ptr<CKey> CEffectKey::Clone() const
{
    // The clone needs the same factory, so that it reads effect ids from the same registry.
    auto copy = std::make_unique<CEffectKey>(m_factory);
    CopyInto(*copy);
    return copy;
}
