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

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The record anything with a Serialize(CArchive&) writes.
// The bytes a writer puts into a storing archive.
template <class Write>
std::vector<BYTE> StoreArchive(Write write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.Seek(0, CFile::begin);
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

template <class Serializable>
std::vector<BYTE> StoreRecord(Serializable& thing)
{
    return StoreArchive([&](CArchive& ar) { thing.Serialize(ar); });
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

// The effect page below a settings page: counts the changes it is told of and, as the page does,
// keeps the settings as the current object's key at the current frame (an undo record holds the
// keys, so a change not kept there would look like no change at all).
class CCountingPage : public CWnd {
public:
    int changes = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_CHANGED)) {
            ++changes;
            if (CScene* scene = FindScene())
                if (CGraphObj* object = scene->GetCurrentObject()) object->SetFrame(scene->GetCurFrame(), 1);
        }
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
    return StoreArchive([&](CArchive& ar) {
        ar.WriteString(o.GetTypeName());
        o.Serialize(ar);
    });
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

// The object read back, or null when the record was refused as damaged.
inline std::unique_ptr<CGraphObj> TryLoadObjectRecord(const std::vector<BYTE>& bytes)
{
    try {
        return LoadObjectRecord(bytes);
    } catch (const CArchiveException&) {
        return nullptr;
    }
}

// Writes bytes as a seed of the object fuzz target (fuzz/corpus/graph_object) when
// VX_WRITE_FUZZ_SEEDS names a folder; the seeds are regenerated that way after a format change.
inline void WriteFuzzSeedIfAsked(const std::string& name, const std::vector<BYTE>& bytes)
{
    const char* folder = std::getenv("VX_WRITE_FUZZ_SEEDS");
    if (!folder) return;
    if (FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
