#pragma once

// What the effect tests share: an effect's own record stored and loaded, an effect page
// stand-in that counts the settings dialog's change notifications, and an object the undo
// records can make again from its stored type.

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffect.h"
#include "model/Ellipse.h"
#include "model/ObjectFactory.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <memory>
#include <vector>

// The record anything with a Serialize(CArchive&) writes.
template <class Serializable>
std::vector<BYTE> StoreRecord(Serializable& thing)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        thing.Serialize(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.Seek(0, CFile::begin);
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

inline std::vector<BYTE> StoreEffect(CFormEffect& effect) { return StoreRecord(effect); }

inline void LoadEffect(CFormEffect& effect, const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    effect.Serialize(ar);
}

class CCountingPage : public CWnd {
public:
    int changes = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_CHANGED)) ++changes;
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

// A selected 80 x 60 ellipse over the frames [start, end).
inline CGraphObj* AddSelectedEllipse(CScene& s, int start, int end)
{
    auto e = std::make_unique<CEllipse>();
    e->width = 80;
    e->height = 60;
    e->BuildPath();
    e->SetFrameRange(start, end);
    e->SetSelected(1);
    CGraphObj* raw = e.get();
    s.AddObject(std::move(e));
    return raw;
}

// An object's record as project files, undo records and the clipboard keep it: its type name,
// then its own words; and the object read back from one (null for an unknown type).
inline std::vector<BYTE> StoreObjectRecord(CGraphObj& o)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteString(o.GetTypeName());
        o.Serialize(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.Seek(0, CFile::begin);
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

inline std::unique_ptr<CGraphObj> LoadObjectRecord(const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CGraphObj> read = CreateObjectByTypeName(ar.ReadString());
    if (read) read->Serialize(ar);
    return read;
}
