#include "ComandFixture.h"

#include "model/AddObjectComand.h"
#include "model/Compound.h"
#include "model/DeleteFramesComand.h"
#include "model/DuplicateFramesComand.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "model/FrameInfosComand.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/MotionKeyTrack.h"
#include "model/KeySetsComand.h"
#include "model/ModifyObjectComand.h"
#include "model/MoveFramesComand.h"
#include "model/ProjectSetComand.h"
#include "model/ReverseFramesComand.h"
#include "model/ShadowDecoration.h"
#include "model/Star.h"
#include "model/TransformsComand.h"
#include "model/ZOrderComand.h"

#include <algorithm>
#include <random>
#include <string>

namespace {

// The project as saved. Selection, of objects and of frames, is where the user stands, not what
// the project is, and undo re-selects what it restores: it is cleared the same way on either side
// before saving.
std::vector<BYTE> SavedBytes()
{
    CScene& s = GetScene();
    s.SelectNone();
    s.GetFrameList()->SetAllSelected(0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        s.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// What the program's idle handler does between two commands: it records every object's values
// at the current frame and renders a stale frame. A new compound gets its first keys there.
void Idle()
{
    GetScene().GetFrameList()->RenderCurrentFrame();
}

int Pick(std::mt19937& rng, int n)
{
    return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n));
}

// An ellipse starting at the frame, keyed there as the creating tools key a new object.
CEllipse* AddEllipse(std::mt19937& rng, int start)
{
    CScene& s = GetScene();
    auto e = std::make_unique<CEllipse>();
    e->width = 10 + Pick(rng, 50);
    e->height = 10 + Pick(rng, 50);
    e->BuildPath();
    const int frames = s.GetFrameList()->GetCount();
    e->SetFrameRange(start, start + 1 + Pick(rng, frames - start));
    e->TransformField().position = CFPoint(static_cast<float>(Pick(rng, 200)), static_cast<float>(Pick(rng, 200)));
    e->SetFrame(start, 1);
    CEllipse* raw = e.get();
    s.AddObject(std::move(e));
    return raw;
}

// Whether recording the object's place at the frame only rewrites keys it already has there. A
// new compound, for one, has none until the idle handler records them at its first frame.
bool KeyedAt(CGraphObj& object, int frame)
{
    CKeySet& keys = object.GetKeySet();
    for (CKeyTrack* track : {static_cast<CKeyTrack*>(keys.GetPositionTrack()), static_cast<CKeyTrack*>(keys.GetScaleTrack()),
                             static_cast<CKeyTrack*>(keys.GetRotationTrack())}) {
        bool found = false;
        for (int k = 0; track && k < track->GetKeyCount(); ++k) found |= track->GetKey(k)->GetFrame() == frame;
        if (!found) return false;
    }
    return true;
}

// Random edits, each recorded the way the program records it. Edits that key an object do so on
// a frame where the object already has its keys, and frame edits leave the current frame where
// their undo puts it back, so that every edit is undone exactly.
class Editor {
public:
    explicit Editor(unsigned seed) : m_rng(seed) {}

    std::string Edit()
    {
        CScene& s = GetScene();
        CFrameList& f = *s.GetFrameList();
        const int objects = s.GetObjectCount();
        const int c = f.GetCurrentIndex();
        std::vector<int> keyed;  // objects whose keys sit on the current frame
        for (int i = 0; i < objects; ++i)
            if (KeyedAt(*s.GetObjectAt(i), c)) keyed.push_back(i);
        for (;;) {
            switch (Pick(m_rng, 18)) {
            case 0: {
                CEllipse* e = AddEllipse(m_rng, c);
                CAddObjectComand record(e);
                return "add";
            }
            case 1: {
                if (objects < 2) break;
                s.SelectNone();
                s.GetObjectAt(Pick(m_rng, objects))->SetSelected(1);
                s.GetObjectAt(Pick(m_rng, objects))->SetSelected(1);
                s.DeleteSelectedObjects();
                return "delete";
            }
            case 2: {
                if (objects < 2) break;
                const int from = Pick(m_rng, objects);
                CGraphObj* o = s.GetObjectAt(from);
                const int move = Pick(m_rng, 4);
                switch (move) {
                case 0: s.BringForward(o); break;
                case 1: s.SendBackward(o); break;
                case 2: s.BringToFront(o); break;
                default: s.SendToBack(o); break;
                }
                CZOrderComand record(from, s.IndexOfObject(o), move);
                return "z-order";
            }
            case 3: {
                if (keyed.empty()) break;
                CGraphObj* o = s.GetObjectAt(keyed[static_cast<std::size_t>(Pick(m_rng, static_cast<int>(keyed.size())))]);
                CModifyObjectComand before(o, 0, 0);
                switch (Pick(m_rng, 3)) {
                case 0: o->TransformField().angle += 15.0f; break;
                case 1: o->SetAlpha(o->GetAlpha() * 0.5f); break;
                default: o->GetDecorations().Add(std::make_unique<CShadowDecoration>()); break;
                }
                o->SetFrame(c, 1);
                CModifyObjectComand after(o, 1, 0);
                return "modify";
            }
            case 4: {
                if (keyed.empty()) break;
                CTransformsComand before(keyed, 0);
                for (int i : keyed) {
                    CGraphObj* o = s.GetObjectAt(i);
                    o->TransformField().position.x += 1.0f;
                    o->SetFrame(c, 1);
                }
                CTransformsComand after(keyed, 1);
                return "nudge";
            }
            case 5: {
                // A frame inserted before the current one becomes current.
                f.InsertFrame(c, std::make_unique<CFrame>(), 1);
                CInsertFrameComand record(c, nullptr);
                f.SetCurrent(c);
                return "insert frame";
            }
            case 6: {
                if (c + 1 >= f.GetCount()) break;
                const int at = c + 1 + Pick(m_rng, f.GetCount() - c - 1);
                const int n = 1 + Pick(m_rng, 2);
                for (int k = 0; k < n; ++k) f.InsertFrame(at, std::make_unique<CFrame>(), 0);
                CInsertFramesComand record(at, n, nullptr, nullptr);
                return "insert frames";
            }
            case 7: {
                f.SetFrameCount(f.GetCount() + 1 + Pick(m_rng, 3), 0, 1);
                return "append frames";
            }
            case 8: {
                if (f.GetCount() < 2) break;
                SelectFromCurrent(f.GetCount() - 1);
                CDeleteFramesComand record;
                record.Record();
                f.DeleteSelectedFrames();
                return "delete frames";
            }
            case 9: {
                const int offset = c + 1 < f.GetCount() ? 1 : -1;
                if (c + offset < 0) break;
                f.SetAllSelected(0);
                CMoveFramesComand record(offset);
                f.MoveSelectedFrames(offset);
                return "move frame";
            }
            case 10: {
                if (f.GetCount() < 2) break;
                SelectFromCurrent(f.GetCount());
                CReverseFramesComand record;
                record.Record();
                record.Redo();
                return "reverse frames";
            }
            case 11: {
                SelectFromCurrent(2);
                CDuplicateFramesComand record;
                record.Record();
                record.Redo();
                return "duplicate frames";
            }
            case 12: {
                CFrameInfosComand before(0);
                for (int i = 0; i < f.GetCount(); ++i) {
                    CFrameInfo info = f.GetAt(i)->GetInfo();
                    info.delay = 1 + Pick(m_rng, 50);
                    info.transparent = Pick(m_rng, 2);
                    f.GetAt(i)->SetInfo(info);
                }
                CFrameInfosComand after(1);
                return "frame infos";
            }
            case 13: {
                if (keyed.empty()) break;
                std::vector<int> indices{keyed.front()};
                CKeySetsComand before(indices, 0);
                CGraphObj* o = s.GetObjectAt(indices[0]);
                o->TransformField().position.y += 7.0f;
                o->SetFrame(c, 1);
                CKeySetsComand after(indices, 1);
                return "key set";
            }
            case 14: {
                CProjectSetComand before(0);
                CProjectSet& p = s.GetProjectSet();
                p.quality = Pick(m_rng, 3);
                p.fillColor ^= 0x00ff00ffu;
                p.ditherDegree = static_cast<float>(Pick(m_rng, 100));
                CProjectSetComand after(1);
                return "project settings";
            }
            case 15: {
                // Two or three distinct objects become one compound on top.
                if (objects < 2) break;
                std::vector<int> all(static_cast<std::size_t>(objects));
                for (int i = 0; i < objects; ++i) all[static_cast<std::size_t>(i)] = i;
                std::shuffle(all.begin(), all.end(), m_rng);
                s.SelectNone();
                const int n = std::min(objects, 2 + Pick(m_rng, 2));
                for (int k = 0; k < n; ++k) s.GetObjectAt(all[static_cast<std::size_t>(k)])->SetSelected(1);
                if (!s.GroupSelected(1)) break;
                return "group";
            }
            case 16: {
                std::vector<int> compounds;
                for (int i = 0; i < objects; ++i)
                    if (dynamic_cast<CCompound*>(s.GetObjectAt(i))) compounds.push_back(i);
                if (compounds.empty()) break;
                s.SelectNone();
                s.GetObjectAt(compounds[static_cast<std::size_t>(Pick(m_rng, static_cast<int>(compounds.size())))])->SetSelected(1);
                s.UngroupCurrent(1);
                return "ungroup";
            }
            case 17: {
                // Aligning keys the objects at the current frame: only objects keyed there take part.
                if (keyed.empty()) break;
                std::vector<int> chosen = keyed;
                std::shuffle(chosen.begin(), chosen.end(), m_rng);
                chosen.resize(static_cast<std::size_t>(1 + Pick(m_rng, static_cast<int>(std::min<std::size_t>(chosen.size(), 3)))));
                s.SelectNone();
                for (int i : chosen) s.GetObjectAt(i)->SetSelected(1);
                s.AlignSelected(Pick(m_rng, 5));
                return "align";
            }
            default:
                break;
            }
        }
    }

private:
    // The current frame (which always counts as selected) and up to `limit` - 1 frames after it.
    void SelectFromCurrent(int limit)
    {
        CFrameList& f = *GetScene().GetFrameList();
        const int c = f.GetCurrentIndex();
        f.SetAllSelected(0);
        std::vector<int> later;
        for (int i = c + 1; i < f.GetCount(); ++i) later.push_back(i);
        std::shuffle(later.begin(), later.end(), m_rng);
        const int n = Pick(m_rng, std::min(limit, static_cast<int>(later.size()) + 1));
        for (int k = 0; k < n; ++k) f.GetAt(later[static_cast<std::size_t>(k)])->SetSelected(1);
    }

    std::mt19937 m_rng;
};

}  // namespace

TEST_F(ComandTest, UndoingEverythingGivesBackTheSavedProjectAndRedoingGivesTheEdits)
{
    for (unsigned seed : {11u, 23u, 37u, 41u, 59u, 62u, 77u, 95u}) {
        DestroyScene();
        CScene& s = SceneWithSteps(32);
        std::mt19937 setup(seed);
        s.GetFrameList()->SetFrameCount(4, 0, 0);
        for (int i = 0; i < 3; ++i) AddEllipse(setup, Pick(setup, 4));
        auto star = std::make_unique<CStar>();
        star->SetRadius(25.0f);
        star->SetShape(0.5f, 6, 0.2f, 0.0f, 1);
        star->SetFrame(0, 1);
        s.AddObject(std::move(star));
        // A compound from the start, so that ungrouping has one to take apart early on.
        s.SelectNone();
        s.GetObjectAt(0)->SetSelected(1);
        s.GetObjectAt(3)->SetSelected(1);
        ASSERT_NE(s.GroupSelected(0), nullptr);
        Idle();
        Manager().Clear();

        const std::vector<BYTE> start = SavedBytes();
        const long recordedBefore = Manager().GetRecordedSteps();
        Editor editor(seed);
        std::string log = "seed " + std::to_string(seed) + ":";
        const int edits = 1 + static_cast<int>(setup() % 32);
        for (int i = 0; i < edits; ++i) {
            log += " " + editor.Edit() + ";";
            Idle();
        }
        const std::vector<BYTE> end = SavedBytes();
        // An edit that changed nothing (a z-order already so, an align of aligned objects) took
        // no step.
        const int steps = static_cast<int>(Manager().GetRecordedSteps() - recordedBefore);
        EXPECT_LE(steps, edits) << log;

        int undone = 0;
        while (Manager().Undo() == 1) {
            ++undone;
            Idle();
        }
        EXPECT_EQ(undone, steps) << log;
        EXPECT_TRUE(SavedBytes() == start) << log;
        int redone = 0;
        while (Manager().Redo() == 1) {
            ++redone;
            Idle();
        }
        EXPECT_EQ(redone, steps) << log;
        EXPECT_TRUE(SavedBytes() == end) << log;
    }
}

