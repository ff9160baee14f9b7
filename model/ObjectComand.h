#pragma once

// A snapshot of one graphic object; the base of the commands that carry objects. While recording
// the object is the scene's, borrowed, and storing the record lets go of it; a command read back
// owns its object until it hands it to the scene.

#include "model/Comand.h"
#include "model/FrameInfo.h"
#include "model/GraphObj.h"

#include <memory>
#include <vector>

class CObjectComand : public CComand {
public:
    CObjectComand() : CComand(ComandType::Object, 0) {}
    ~CObjectComand() override;

    void Redo() override {}
    void Undo() override {}
    void Serialize(CArchive& ar) override;
    // The pixels of the objects being recorded.
    std::size_t RecordSizeHint() const override;

protected:
    CObjectComand(ComandType type, int single) : CComand(type, single) {}

    // Writes the borrowed object's entry and lets go of it, or reads a new owned one.
    void SerializeObject(CArchive& ar);
    // An int32 count, then per object its int32 index and its entry: the borrowed objects when
    // storing (let go of afterwards), new owned ones when loading.
    void SerializeIndexedObjects(CArchive& ar, std::vector<int>& indices);
    void Borrow(CGraphObj* object) { m_borrowed = object; }
    // The objects are recorded as they stand, no track keyed: the before half of an edit (the
    // edit itself may key them), objects about to go, the project as an Undo finds it.
    void RecordAsItStands() { m_keyed = Keyed::kNothing; }
    // The after half of an edit: every value the object shows at the frame shown that its keys
    // do not give there (an edit's value not keyed yet) is keyed there first, inside the edit's
    // own step, so that the value the user set is the one a frame change, Save and Undo find.
    void RecordAsEditLeftIt() { m_keyed = Keyed::kShownValues; }
    // The owned object read from the record, for the scene to take.
    std::unique_ptr<CGraphObj> TakeObject() { return std::move(m_owned); }
    CGraphObj* GetObject() const { return m_borrowed ? m_borrowed : m_owned.get(); }

    // The frames an edit appended: Undo takes the last n frames away again, Redo appends n blank
    // frames with the infos the record holds for them (a frame it holds none for takes the
    // current frame's info).
    static void RemoveAddedFrames(int n);
    void AppendAddedFrames(int n) const;
    // After the count of frames added: the infos of the last n frames as they stand when the
    // record is made, so that Redo gives back the frames the edit made (or that stood when the
    // edit was undone), not copies of whichever frame is shown then.
    void SerializeAddedFrames(CArchive& ar, int n);

    // Objects as several commands carry them: index and entry per object.
    std::vector<CGraphObj*> m_borrowedObjects;
    std::vector<std::unique_ptr<CGraphObj>> m_objects;

private:
    CGraphObj* m_borrowed = nullptr;
    std::unique_ptr<CGraphObj> m_owned;
    // The current frame when the objects were recorded: given back at another one, they are
    // shown at that one.
    std::int32_t m_recordedAt = 0;
    // What a record of the scene's objects keys at the frame shown before writing them: nothing,
    // the tracks without keys (a new object's), or every value shown that the keys do not give.
    enum class Keyed { kNothing, kEmptyTracks, kShownValues };
    Keyed m_keyed = Keyed::kEmptyTracks;
    void KeyForRecord(CGraphObj& object) const;
    std::vector<CFrameInfo> m_addedInfos;
};
