// Tweening: in-between objects that carry one object into another over the frames between them.

#include "geometry/StatusProgress.h"
#include "model/ObjectReadScope.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/InsertFramesComand.h"
#include "model/ObjectFactory.h"
#include "model/Scene.h"
#include "model/TweenMarks.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"

#include <memory>
#include <vector>

namespace {

// Non-owning pointers shared by the whole process, not kept per scene. CountingMarks looks a mark
// up in the scene before anything reads through it, and ForgetTweenMark drops an object from both
// slots.
CGraphObj* g_tweenMarks[2] = {nullptr, nullptr};

// The marks that count, start mark first.
std::vector<CGraphObj*> CountingMarks(const CScene& scene)
{
    // A mark that is not in this scene is passed over but not cleared, so two set marks may count
    // as one or none here.
    std::vector<CGraphObj*> marks;
    for (CGraphObj* m : g_tweenMarks)
        if (m && scene.IndexOfObject(m) >= 0) marks.push_back(m);
    return marks;
}

std::vector<CGraphObj*> SelectedObjects(const CScene& scene)
{
    std::vector<CGraphObj*> selected;
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        if (scene.GetObjectAt(i)->IsSelected()) selected.push_back(scene.GetObjectAt(i));
    return selected;
}

bool IsMarked(const CGraphObj* o)
{
    return o && (o == g_tweenMarks[0] || o == g_tweenMarks[1]);
}

// The pair to tween, by the marks or else the selection; false when there is none.
bool ChooseTweenPair(const CScene& scene, CGraphObj*& a, CGraphObj*& b)
{
    // Two counting marks win whatever is selected, and their frames are not compared here;
    // CreateTween does that and tells the user. Without marks the first two selected objects in
    // scene order are taken and further ones ignored. With one mark, exactly one unmarked object
    // on another start frame must be selected.
    const std::vector<CGraphObj*> marks = CountingMarks(scene);
    const std::vector<CGraphObj*> selected = SelectedObjects(scene);
    if (marks.size() == 2) {
        a = marks[0];
        b = marks[1];
        return true;
    }
    if (marks.empty()) {
        if (selected.size() < 2 || selected[0]->GetStartFrame() == selected[1]->GetStartFrame()) return false;
        a = selected[0];
        b = selected[1];
        return true;
    }
    if (selected.size() != 1 || IsMarked(selected[0]) || selected[0]->GetStartFrame() == marks[0]->GetStartFrame())
        return false;
    a = marks[0];
    b = selected[0];
    return true;
}

// A copy of the object through its record, as the clipboard makes one.
std::unique_ptr<CGraphObj> CopyThroughRecord(CGraphObj& source)
{
    CMemFile file;
    {
        // The type name goes in ahead of the record because the reader must create an object of
        // the right class before that object can read the rest.
        CArchive out(&file, CArchive::store, 4096);
        out << source.GetTypeName();
        source.Serialize(out);
        // Closing flushes the archive's buffer into the file, which must happen before the file is
        // rewound and read.
        out.Close();
    }
    file.Seek(0, CFile::begin);
    CArchive in(&file, CArchive::load, 4096);
    std::unique_ptr<CGraphObj> copy = CreateObjectByTypeName(in.ReadString());
    if (!copy) return nullptr;
    copy->Serialize(in);
    return copy;
}

} // namespace

int IsTweenMark(const CGraphObj* object, int index)
{
    if (index < 0 || index > 1) return 0;
    return object && g_tweenMarks[index] == object ? 1 : 0;
}

void SetTweenMark(CGraphObj* object, int index)
{
    if (index < 0 || index > 1) return;
    g_tweenMarks[index] = object;
    // One object cannot hold both marks: with A as mark 0, setting A as mark 1 leaves mark 0 null.
    CGraphObj*& other = g_tweenMarks[1 - index];
    if (other == object) other = nullptr;
}

CGraphObj* GetTweenMark(int index)
{
    return index == 0 || index == 1 ? g_tweenMarks[index] : nullptr;
}

void ForgetTweenMark(const CGraphObj* object)
{
    for (CGraphObj*& m : g_tweenMarks)
        if (m == object) m = nullptr;
}

int CScene::CanTween() const
{
    CGraphObj* a = nullptr;
    CGraphObj* b = nullptr;
    return ChooseTweenPair(*this, a, b) ? 1 : 0;
}

void CScene::CreateTween(int insertCount)
{
    CGraphObj* a = nullptr;
    CGraphObj* b = nullptr;
    if (!ChooseTweenPair(*this, a, b)) {
        AfxMessageBox("Please select two objects!");
        return;
    }
    if (a->GetStartFrame() == b->GetStartFrame()) {
        AfxMessageBox("The two objects is at the same frame, and can not be tweened!");
        return;
    }
    // The pair is already held in a and b, so the marks are used up by this tween.
    g_tweenMarks[0] = g_tweenMarks[1] = nullptr;

    // The earlier object is the source of the copies, whichever was marked or selected first.
    CGraphObj* first = a->GetStartFrame() < b->GetStartFrame() ? a : b;
    CGraphObj* last = first == a ? b : a;
    const int F = last->GetStartFrame();
    // Counts the frames strictly between: starts 3 and 10 give n = 6, frames 4 to 9. Inserting 2
    // makes n = 8, frames 4 to 11. Neighbouring frames without insertion give 0, and the loop
    // makes nothing.
    int n = F - first->GetStartFrame() - 1;
    const int inserted = insertCount > 0 ? insertCount : 0;
    if (inserted > 0) {
        n += inserted;
        // Room for the in-betweens: blank frames before the last object, which they push on.
        if (m_frameList)
            for (int i = 0; i < inserted; ++i) m_frameList->InsertFrame(F, std::make_unique<CFrame>(), 0);
    }

    SetStatusProgressRange(n, "Tween Process");
    // Every copy is read from its record: the boxes about the files they name come after the last.
    CObjectReadScope reading;
    std::vector<CGraphObj*> made;
    for (int i = 0; i < n; ++i) {
        SetStatusProgressPos(i);
        std::unique_ptr<CGraphObj> copy;
        try {
            copy = CopyThroughRecord(*first);
        } catch (const CException&) {
            copy.reset();
        }
        // The first copy that fails ends the run; those made before it stay in the scene and go
        // into the record.
        if (!copy) break;
        // Dividing by n + 1 keeps t off both ends: for n = 6 it runs from 1/7 to 6/7, so no copy
        // coincides with either object's own position in time.
        const float t = static_cast<float>(i + 1) / static_cast<float>(n + 1);
        copy->Tween(first, last, t, first->GetStartFrame() + i + 1);
        copy->SetSelected(0);
        copy->OnAfterLoad();
        // The raw pointer is taken before the move empties copy; the record below needs it.
        made.push_back(copy.get());
        AddObject(std::move(copy));
    }
    {
        // Built only after the objects are in the scene. F is still the frame number from before
        // the insertion, where the blank frames went in.
        CInsertFramesComand record(F, inserted, nullptr, &made);
    }
    EndStatusProgress();
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
