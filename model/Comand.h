#pragma once

// One undo command. Commands do not live on: recording code builds one, pushes it (the manager
// writes its record into the undo ring) and drops it; Undo and Redo rebuild a command from its
// record through the factory, run it and drop it again. Objects are addressed by z-order index and
// frames by index, never by pointer, because the objects of a record are new ones every time it is
// read.

#include "model/ChangeKind.h"
#include "model/ComandType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CArchive;

class CComand {
public:
    CComand(ComandType type, int single) : m_type(static_cast<std::int32_t>(type)), m_single(single) {}
    virtual ~CComand() = default;
    CComand(const CComand&) = delete;
    CComand& operator=(const CComand&) = delete;

    virtual void Redo() = 0;
    virtual void Undo() = 0;
    // Writes the whole record when storing (the type code twice, then the command's data); when
    // loading, the factory has already taken the first copy of the type code.
    virtual void Serialize(CArchive& ar) = 0;
    // About how many bytes the stored record takes, when much is known before writing it (the
    // pictures of the objects it carries); 0 when nothing is known.
    virtual std::size_t RecordSizeHint() const { return 0; }
    // What a record of the present stands for: the after half of an edit (which keys the values
    // shown at the frame shown that the keys do not give there, as the edit's own record does),
    // or the project as it stands, written exactly so: both halves of a change made without a
    // step, the project as Undo finds it to be redone in place of an after half (an Undo changes
    // nothing before it steps back).
    enum class Present { kAfterHalf, kAsItStands };
    // Read from a before or after half: a command recording what it recorded as it stands now.
    // As the redo record of a pair that is being undone, an edit made since that takes no undo
    // step of its own (a particle curve) is then given back by Redo, not lost. Null: the after
    // half stays as it was recorded.
    virtual std::unique_ptr<CComand> RecordPresent(Present) const { return nullptr; }
    // A fingerprint of what Save would write of what the record holds, as it stands now, for
    // records that hold more than that (an object's record keeps the painter's lifted pixels and
    // the selection outline): two halves of a pair whose bytes differ but whose fingerprints are
    // equal changed nothing the user keeps. 0 when a record holds nothing Save does not write.
    virtual std::uint64_t SavedFingerprint() const { return 0; }
    // Asked of a record written before its edit is made: true when that edit will leave the
    // project as it stands (frames moved among frames just like them), so that the manager
    // records no step for it. The edit is still made; the user sees nothing change.
    virtual bool ChangesNothing() const { return false; }

    ComandType GetType() const { return static_cast<ComandType>(m_type); }
    // 1: the record acts alone. 0: chained to the record below it (before/after pairs); the
    // manager then acts on that one instead.
    int IsSingle() const { return m_single; }

    // Whether records of a type are chained, as the factory builds them; unknown codes act alone
    // (they act not at all).
    static bool IsChainedType(ComandType type);

protected:
    // For commands that set their type code and single flag themselves.
    CComand() : CComand(ComandType::Object, 1) {}

    void SerializeHeader(CArchive& ar);
    // An int32 count followed by that many int32 values; the count is checked against the bytes
    // left before anything is allocated.
    static void SerializeIndices(CArchive& ar, std::vector<int>& indices);
    // The scene's object at an index a record holds; a record that names no object is refused
    // as damaged.
    static class CGraphObj* RecordedObject(int index);

    // The scene's current frame: the frame a record's edit was made at, which the record keeps,
    // so that undoing or redoing it anywhere puts back what was at that frame.
    static std::int32_t SceneFrame();
    // An object whose values and keys a record has just put back, shown at the current frame. At
    // the frame the record was taken at, the values it recorded stand (some may be an edit not
    // keyed yet). At any other frame they are not what the object shows there, and the next edit
    // would key them there: the object takes what its keys give there instead. Nothing is keyed:
    // the keys are the record's, and keying what is shown would give a track the edit found
    // empty (an effect just chosen) its first key again, which Undo is to take away. With follow,
    // the object's effect mesh, motion path and handles follow what was put back.
    static void ShowAtCurrentFrame(class CGraphObj& object, std::int32_t recordedAt, int follow);
    // An object's key set and frame range, as the records that put keys back keep them.
    static void SerializeKeysAndRange(CArchive& ar, class CGraphObj& object);
    // Runs work with the objects at the given frame, where an edit that is done again (grouping
    // places a group by what its members show) was first made, then shows the current frame again.
    static void AtFrame(std::int32_t frame, const std::function<void()>& work);

    std::int32_t m_type;  // as stored: a ComandType
    std::int32_t m_single;
};

// Views of the scene are told of the change; the kinds are those of CSceneObserver.
void NotifySceneViews(ChangeKind kind);
