#pragma once

#include "SceneFixture.h"
#include "model/Comand.h"
#include "model/Comandmanger.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <memory>
#include <vector>

// A scene on a canvas with a fresh undo manager of the given steps.
class ComandTest : public SceneTest {
protected:
    CScene& SceneWithSteps(int steps)
    {
        CScene& s = InitializedScene();
        s.GetSystemSet().undoSteps = steps;
        DeleteComandManager();
        GetComandManager();
        return s;
    }

    static CFrameList& Frames() { return *GetScene().GetFrameList(); }
    static CComandmanger& Manager() { return GetComandManager(); }
};

// The bytes a command's record holds, as Push writes them.
inline std::vector<BYTE> RecordOf(CComand& command)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        command.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Builds a command from record bytes through the factory.
inline std::unique_ptr<CComand> BuildFrom(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load, 4096);
    return CComandFactory(ar);
}

// Pairs read from the newest record down, as Undo reads them, must never end in a chained record
// that has nothing below it.
inline bool HasBrokenChain(const std::vector<int>& flagsOldestFirst)
{
    int i = static_cast<int>(flagsOldestFirst.size()) - 1;
    while (i >= 0) {
        if (flagsOldestFirst[static_cast<std::size_t>(i)]) {
            if (i == 0) return true;
            i -= 2;
        } else {
            i -= 1;
        }
    }
    return false;
}
