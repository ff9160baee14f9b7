// Every kind of edit the undo manager knows, walked from its own list of type codes: made at one
// frame, undone and redone while another frame is shown, it gives back the project exactly, marks
// it modified and tells the views.

#include "model/tests/ChangeEar.h"
#include "ComandFixture.h"

#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/EditablePath.h"
#include "model/AddObjectComand.h"
#include "model/CurrentDecoration.h"
#include "model/DeleteFramesComand.h"
#include "model/DeleteObjectComand.h"
#include "model/DuplicateFramesComand.h"
#include "model/Ellipse.h"
#include "model/ExtractionOutlinesSeam.h"
#include "model/FaceDecoration.h"
#include "model/FormEffectComand.h"
#include "model/Frame.h"
#include "model/FrameInfosComand.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/KeySetComand.h"
#include "model/KeySetsComand.h"
#include "model/ModifyObjectComand.h"
#include "model/MoveFramesComand.h"
#include "model/ObjectComand.h"
#include "model/ObjectRefreshComand.h"
#include "model/PaletteComand.h"
#include "model/ProjectSetComand.h"
#include "model/AudioFileComand.h"
#include "model/ReplaceObjectsComand.h"
#include "model/ReverseFramesComand.h"
#include "model/SceneObserver.h"
#include "model/SelectionAreaComand.h"
#include "model/ToolStateComand.h"
#include "model/TransformsComand.h"
#include "model/ZOrderComand.h"
#include "paint/PaintComand.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"

#include <cstring>
#include <functional>
#include <map>

namespace {

// The frame every edit is made at, and the frame shown while it is undone and redone.
constexpr int kEditFrame = 1;
constexpr int kOtherFrame = 3;

// The objects of the fixture, by index.
constexpr int kPainter = 0;
constexpr int kRamp = 1;  // an ellipse keyed at frames 0 and 3: it moves across the frames
constexpr int kStill = 2;

CEditablePath g_outlines[2];
CEditablePath* Outlines(int which) { return &g_outlines[which]; }

CEllipse* AddEllipse(CScene& s, int width, float x, float y)
{
    auto e = std::make_unique<CEllipse>();
    e->width = width;
    e->height = 30;
    e->BuildPath();
    e->SetFrameRange(0, 4);
    e->TransformField().position = CFPoint(x, y);
    e->SetFrame(0, 1);
    CEllipse* raw = e.get();
    s.AddObject(std::move(e));
    return raw;
}

// The project as saved, with what the undo ring also restores beside it (the selection area and
// the extraction outlines). Selection, of objects and of frames, is where the user stands, and undo
// re-selects what it restores: it is cleared on either side before saving.
std::vector<BYTE> StateBytes()
{
    CScene& s = GetScene();
    s.SelectNone();
    s.GetFrameList()->SetAllSelected(0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        s.Serialize(ar);
        s.GetSelectionArea().Serialize(ar);
        for (CEditablePath& outline : g_outlines) outline.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// What the idle handler does while the program rests: it records every object's values at the
// current frame and renders the stale thumbnails, until none is left.
void Idle()
{
    while (GetScene().GetFrameList()->RenderCurrentFrame() != 0) {
    }
}

// The pixels of every frame's thumbnail.
std::vector<std::vector<DWORD>> Thumbnails()
{
    CFrameList& f = *GetScene().GetFrameList();
    std::vector<std::vector<DWORD>> out;
    for (int i = 0; i < f.GetCount(); ++i) {
        BITMAP bm{};
        HBITMAP thumbnail = f.GetAt(i)->GetThumbnail();
        if (!thumbnail || !GetObject(thumbnail, sizeof bm, &bm) || !bm.bmBits) {
            out.emplace_back();
            continue;
        }
        const auto* bits = static_cast<const DWORD*>(bm.bmBits);
        out.emplace_back(bits, bits + static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
    }
    return out;
}

void Show(int frame)
{
    CFrameList& f = *GetScene().GetFrameList();
    f.SetCurrent(std::min(frame, f.GetCount() - 1));
    Idle();
}

struct Snapshot {
    std::vector<BYTE> bytes;
    std::vector<std::vector<DWORD>> pixels;  // every frame's rendering
};

// The project seen from the edit frame: its bytes and every frame drawn.
Snapshot Take()
{
    Show(kEditFrame);
    Snapshot shot;
    CFrameList& f = *GetScene().GetFrameList();
    // Drawn anew from the model, not taken from what a frame kept of its last rendering.
    f.InvalidateRange(0, f.GetCount());
    for (int i = 0; i < f.GetCount(); ++i) {
        f.RenderFrame(i);
        const CArgbImage* image = f.GetAt(i)->GetArgbImage();
        shot.pixels.push_back(image && image->pixels ? std::vector<DWORD>(image->pixels, image->pixels + image->PixelCount())
                                                      : std::vector<DWORD>{});
    }
    shot.bytes = StateBytes();
    return shot;
}

std::size_t FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Pixel by pixel the same, but for rounding: an object read back from an undo record builds its
// texture anew, and edge pixels may come out one level apart.
bool SamePicture(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 32; k += 8)
            if (std::abs(static_cast<int>((a[i] >> k) & 0xFF) - static_cast<int>((b[i] >> k) & 0xFF)) > 1) return false;
    return true;
}

// Where two pictures of one size differ: how many pixels, and the box around them.
std::string PixelsApart(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    if (a.size() != b.size()) return "size";
    int w = 0, h = 0;
    GetScene().GetCanvasSize(w, h);
    int n = 0, l = 1 << 30, t = 1 << 30, r = -1, btm = -1, most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++n;
        for (int k = 0; k < 32; k += 8) most = std::max(most, std::abs(static_cast<int>((a[i] >> k) & 0xFF) - static_cast<int>((b[i] >> k) & 0xFF)));
        const int x = w ? static_cast<int>(i % w) : 0, y = w ? static_cast<int>(i / w) : 0;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), btm = std::max(btm, y);
    }
 return std::to_string(n) + " pixels (by up to " + std::to_string(most) + ") in " + std::to_string(l) + "," + std::to_string(t) + " - " + std::to_string(r) + "," + std::to_string(btm);
}

// The type code of the newest undo record.
ComandType NewestType()
{
    const std::vector<BYTE>& bytes = GetComandManager().GetUndoRecord(GetComandManager().GetUndoCount() - 1);
    std::int32_t code = -1;
    if (bytes.size() >= 4) std::memcpy(&code, bytes.data(), 4);
    return static_cast<ComandType>(code);
}

CGraphObj* Object(int index) { return GetScene().GetObjectAt(index); }

// Moves an object and keys it at the current frame, as a drag on the canvas does.
void MoveAndKey(CGraphObj& o, float dx, float dy)
{
    o.TransformField().position.x += dx;
    o.TransformField().position.y += dy;
    o.SetFrame(GetScene().GetCurFrame(), 1);
}

// A paint stroke over part of the painter, recorded as the brush records one.
void PaintStroke()
{
    auto* painter = dynamic_cast<CPainter*>(Object(kPainter));
    ASSERT_TRUE(painter);
    CPaintComand after(painter, 0, 0);
    CPaintComand before(painter, 1, 0);
    const RECT r{4, 4, 20, 14};
    before.AddRect(r);
    CArgbImage& image = *painter->GetImage();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) image.pixels[static_cast<std::size_t>(y) * image.Width() + x] = 0xFFFF00FFu;
    painter->Invalidate(1);
    after.AddRect(r);
}

// A plain object snapshot, the base of the object commands: no edit records one alone.
class PlainSnapshot : public CObjectComand {
public:
    PlainSnapshot(CGraphObj* object, int keepRedo)
    {
        Borrow(object);
        GetComandManager().Push(this, keepRedo);
    }
};

// How each kind of edit is made, the way the program makes it, at the current frame.
std::map<ComandType, std::function<void()>> Edits()
{
    CScene& s = GetScene();
    CFrameList& f = *s.GetFrameList();
    return {
        {ComandType::AddObject, [&] { CAddObjectComand record(AddEllipse(s, 24, 60.0f, 90.0f)); }},
        {ComandType::ZOrder, [&] {
             CGraphObj* o = Object(kPainter);
             s.BringToFront(o);
             CZOrderComand record(kPainter, s.IndexOfObject(o), 2);
         }},
        {ComandType::InsertFrame, [&] {
             f.InsertFrame(kEditFrame, std::make_unique<CFrame>(), 1);
             CInsertFrameComand record(kEditFrame, nullptr);
             f.SetCurrent(kEditFrame);
         }},
        {ComandType::InsertFrames, [&] {
             for (int k = 0; k < 2; ++k) f.InsertFrame(kEditFrame + 1, std::make_unique<CFrame>(), 0);
             CInsertFramesComand record(kEditFrame + 1, 2, nullptr, nullptr);
         }},
        {ComandType::DeleteObject, [&] {
             CDeleteObjectComand record(Object(kStill));
             s.DeleteObjectAt(kStill);
         }},
        {ComandType::DeleteObjects, [&] {
             Object(kRamp)->SetSelected(1);
             Object(kStill)->SetSelected(1);
             s.DeleteSelectedObjects();
         }},
        {ComandType::ProjectSet, [&] {
             CProjectSetComand before(0);
             s.GetProjectSet().fillColor ^= 0x00ff00ffu;
             f.InvalidateRange(0, f.GetCount());
             CProjectSetComand after(1);
         }},
        {ComandType::AudioFile, [&] {
             CAudioFileComand before(0);
             s.SetAudioFile("/tmp/a-sound.wav");
             CAudioFileComand after(1);
         }},
        {ComandType::Palette, [&] {
             CPaletteComand before(0);
             DWORD colors[256];
             int count = 0;
             f.globalPalette.GetColors(colors, count);
             colors[0] ^= 0x00ffffffu;
             // A user-defined palette: an optimised one is made anew from the frames.
             f.paletteStyle = 1;
             f.globalPalette.SetColors(colors, count - 1);
             CPaletteComand after(1);
         }},
        {ComandType::DuplicateFrames, [&] {
             f.SetAllSelected(0);
             CDuplicateFramesComand record;
             record.Record();
             record.Redo();
         }},
        {ComandType::DeleteFrames, [&] {
             f.SetAllSelected(0);
             CDeleteFramesComand record;
             record.Record();
             f.DeleteSelectedFrames();
         }},
        {ComandType::ModifyObject, [&] {
             CGraphObj* o = Object(kRamp);
             CModifyObjectComand before(o, 0, 0);
             o->TransformField().angle += 30.0f;
             o->SetAlpha(0.5f);
             o->SetFrame(kEditFrame, 1);
             CModifyObjectComand after(o, 1, 0);
         }},
        {ComandType::Paint, [&] { PaintStroke(); }},
        {ComandType::MoveFrames, [&] {
             f.SetAllSelected(0);
             CMoveFramesComand record(1);
             f.MoveSelectedFrames(1);
         }},
        {ComandType::ReverseFrames, [&] {
             f.SetAllSelected(0);
             f.SelectRange(kEditFrame, 3);
             CReverseFramesComand record;
             record.Record();
             record.Redo();
         }},
        {ComandType::Group, [&] {
             Object(kRamp)->SetSelected(1);
             Object(kStill)->SetSelected(1);
             ASSERT_TRUE(s.GroupSelected(1));
         }},
        {ComandType::Ungroup, [&] {
             s.SelectNone();
             Object(s.GetObjectCount() - 1)->SetSelected(1);
             s.UngroupCurrent(1);
         }},
        {ComandType::FormEffect, [&] {
             CFormEffectComand before(kStill, 0);
             Object(kStill)->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3008));
             Object(kStill)->SetFrame(kEditFrame, 1);
             CFormEffectComand after(kStill, 1);
         }},
        {ComandType::Transforms, [&] {
             const std::vector<int> moved{kRamp, kStill};
             CTransformsComand before(moved, 0);
             for (int i : moved) MoveAndKey(*Object(i), 100.0f, 60.0f);
             CTransformsComand after(moved, 1);
         }},
        {ComandType::ObjectRefresh, [&] {
             CObjectRefreshComand before(Object(kRamp), 0);
             MoveAndKey(*Object(kRamp), -40.0f, 25.0f);
             CObjectRefreshComand after(Object(kRamp), 1);
         }},
        {ComandType::KeySet, [&] {
             CKeySetComand before(kRamp, 0);
             MoveAndKey(*Object(kRamp), 30.0f, -20.0f);
             CKeySetComand after(kRamp, 1);
         }},
        {ComandType::KeySets, [&] {
             const std::vector<int> keyed{kRamp, kStill};
             CKeySetsComand before(keyed, 0);
             for (int i : keyed) MoveAndKey(*Object(i), 15.0f, 35.0f);
             CKeySetsComand after(keyed, 1);
         }},
        {ComandType::SelectionArea, [&] {
             CSelectionAreaComand before(0);
             s.GetSelectionArea().SetRectangle(RECT{2, 3, 40, 30});
             CSelectionAreaComand after(1);
         }},
        {ComandType::ReplaceObjects, [&] {
             const std::vector<CGraphObj*> objects{Object(kRamp), Object(kStill)};
             CReplaceObjectsComand before(objects, 0, 0);
             for (CGraphObj* o : objects) {
                 o->TransformField().angle += 45.0f;
                 o->SetFrame(kEditFrame, 1);
             }
             CReplaceObjectsComand after(objects, 1, 0);
         }},
        {ComandType::ToolState, [&] {
             CToolStateComand before(0);
             g_outlines[0].AddNode(12.0f, 30.0f);
             CToolStateComand after(1);
         }},
        {ComandType::FrameInfos, [&] {
             CFrameInfosComand before(0);
             for (int i = 0; i < f.GetCount(); ++i) {
                 CFrameInfo info = f.GetAt(i)->GetInfo();
                 info.delay = 7 + i;
                 f.GetAt(i)->SetInfo(info);
             }
             CFrameInfosComand after(1);
         }},
    };
}

// The kinds that no edit records alone, with what stands in for them in the walk.
std::map<ComandType, std::function<void()>> Unrecorded()
{
    return {
        // A pair whose halves are the same is no step, so the halves differ as a recorded
        // pair's do; the object is then put back as it was and the project left unmarked, as
        // after an edit the program does not record.
        {ComandType::Object, [] {
             CGraphObj* ramp = Object(kRamp);
             const float alpha = ramp->GetAlpha();
             PlainSnapshot before(ramp, 0);
             ramp->SetAlpha(alpha * 0.5f);
             PlainSnapshot after(ramp, 1);
             ramp->SetAlpha(alpha);
             GetScene().SetModifiedFlag(0);
         }},
    };
}

class EditKindTest : public ComandTest {
protected:
    void TearDown() override
    {
        SetExtractionOutlineSource(m_oldSource);
        ComandTest::TearDown();
    }

    // Four frames: a painter, an ellipse moving from frame 0 to frame 3, an ellipse standing
    // still, and a group of two ellipses; frame 1 is current.
    CScene& Project()
    {
        DestroyScene();
        CScene& s = SceneWithSteps(32);
        m_oldSource = SetExtractionOutlineSource(&Outlines);
        for (CEditablePath& outline : g_outlines) outline = CEditablePath();
        g_outlines[1].AddNode(5.0f, 5.0f);
        g_outlines[1].AddNode(25.0f, 9.0f);
        Frames().SetFrameCount(4, 0, 0);
        s.SetFrameRange(0, 4);
        // Frames told apart by their delays, so that moving one changes the project.
        for (int i = 0; i < 4; ++i) {
            CFrameInfo info = Frames().GetAt(i)->GetInfo();
            info.delay = 10 + i;
            Frames().GetAt(i)->SetInfo(info);
        }
        while (s.GetObjectCount() > 0) s.DeleteObjectAt(0);
        // New shapes copy the current decoration: one face of a colour of their own, whatever an
        // earlier test left there.
        CDecorationSet face;
        auto decoration = std::make_unique<CFaceDecoration>();
        decoration->fill.color = 0xff3366ccu;
        face.Add(std::move(decoration));
        SetCurrentDecoration(face);

        auto painter = std::make_unique<CPainter>();
        const int w = 48, h = 32;
        DWORD* px = new DWORD[static_cast<std::size_t>(w) * h];
        for (int i = 0; i < w * h; ++i) px[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
        painter->SetPixels(px, w, h);
        painter->GetTransform()->position = CFPoint(200.0f, 150.0f);
        painter->SetFrameRange(0, 4);
        painter->SetFrame(0, 1);
        s.AddObject(std::move(painter));

        CEllipse* ramp = AddEllipse(s, 40, 40.0f, 40.0f);
        s.SetCurrentFrame(3, 1);
        MoveAndKey(*ramp, 120.0f, 80.0f);
        AddEllipse(s, 30, 150.0f, 50.0f);
        AddEllipse(s, 20, 250.0f, 40.0f);
        AddEllipse(s, 26, 280.0f, 70.0f);
        s.SelectNone();
        Object(3)->SetSelected(1);
        Object(4)->SetSelected(1);
        EXPECT_TRUE(s.GroupSelected(0));
        s.SelectNone();
        // The idle handler gives a group's children their first keys at the frames it shows:
        // every frame is shown once, so that only the edits change the keys from here on.
        for (int i = 0; i < Frames().GetCount(); ++i) {
            Show(i);
            for (int k = 0; k < Frames().GetCount(); ++k) Frames().GetAt(k)->thumbnailStale = 1;
            Idle();
        }
        Show(kEditFrame);
        Manager().Clear();
        return s;
    }

    ExtractionOutlineSource m_oldSource = nullptr;
};

}  // namespace

TEST_F(EditKindTest, EveryKindMadeAtOneFrameUndoesAndRedoesExactlyAtAnother)
{
    int walked = 0;
    for (std::int32_t code = 0; code < kComandTypeCount; ++code) {
        const ComandType type = static_cast<ComandType>(code);
        SCOPED_TRACE("command type " + std::to_string(code));
        CScene& s = Project();
        const auto edits = Edits();
        const auto unrecorded = Unrecorded();
        const bool recorded = edits.count(type) != 0;
        ASSERT_TRUE(recorded || unrecorded.count(type)) << "a new kind of edit: give it a case in Edits()";
        ChangeEar ear;
        ear.Attach(&s);

        const Snapshot before = Take();
        s.SetModifiedFlag(0);
        (recorded ? edits.at(type) : unrecorded.at(type))();
        ASSERT_TRUE(Manager().CanUndo());
        EXPECT_EQ(NewestType(), type) << "the edit recorded another kind";
        EXPECT_EQ(s.GetModifiedFlag(), recorded ? 1 : 0) << "the edit left the project unmodified";
        const Snapshot after = Take();
        if (recorded) EXPECT_NE(after.bytes, before.bytes) << "the edit changed nothing";

        // Undo and redo at another frame; each step is checked before the idle handler runs.
        auto step = [&](bool undo, const Snapshot& from, const Snapshot& to, const char* name) {
            SCOPED_TRACE(name);
            Show(kOtherFrame);
            s.SetModifiedFlag(0);
            ear.heard = 0;
            ASSERT_EQ(undo ? Manager().Undo() : Manager().Redo(), 1);
            EXPECT_EQ(s.GetModifiedFlag(), 1) << "not marked modified";
            if (from.bytes != to.bytes) EXPECT_GT(ear.heard, 0) << "the views were not told";
            // The thumbnails the strip shows once the program rests are those of the frames as
            // they are now: each one drawn anew from the model is the same.
            Idle();
            const auto shown = Thumbnails();
            CFrameList& f = *s.GetFrameList();
            for (int i = 0; i < f.GetCount(); ++i) f.GetAt(i)->thumbnailStale = 1;
            Idle();
            const auto fresh = Thumbnails();
            for (std::size_t i = 0; i < fresh.size(); ++i)
                EXPECT_TRUE(i < shown.size() && shown[i] == fresh[i]) << "frame " << i << "'s thumbnail is stale";
            const Snapshot got = Take();
            EXPECT_TRUE(got.bytes == to.bytes) << "the project differs from byte " << FirstDifference(got.bytes, to.bytes) << " of "
                                               << to.bytes.size() << " (" << got.bytes.size() << " now)";
            EXPECT_EQ(got.pixels.size(), to.pixels.size());
            for (std::size_t i = 0; i < std::min(got.pixels.size(), to.pixels.size()); ++i)
                EXPECT_TRUE(SamePicture(got.pixels[i], to.pixels[i])) << "frame " << i << "'s picture differs in " << PixelsApart(got.pixels[i], to.pixels[i]);
        };
        step(true, after, before, "undo");
        step(false, before, after, "redo");
        ++walked;
    }
    EXPECT_EQ(walked, kComandTypeCount);
}

// Selected pixels moved at one frame, the move undone and redone at another: back at the first
// frame the painter and the selection outline are where the step left them, together.
TEST_F(EditKindTest, AMoveOfSelectedPixelsUndoneAtAnotherFrameKeepsItsOutline)
{
    CScene& s = Project();
    auto* painter = dynamic_cast<CPainter*>(Object(kPainter));
    ASSERT_TRUE(painter);
    // A picture of one frame, as an imported picture is.
    painter->SetFrameRange(kEditFrame, kEditFrame + 1);
    Show(kEditFrame);
    ASSERT_TRUE(s.IsObjectInFrame(painter));
    Show(kOtherFrame);
    ASSERT_FALSE(s.IsObjectInFrame(painter));
    Show(kEditFrame);
    s.SelectNone();
    painter->SetSelected(1);
    ASSERT_EQ(s.GetCurrentObject(), painter);
    CSelectionArea& area = s.GetSelectionArea();
    CSelectionPolygonList square;
    square.push_back(std::make_unique<CFPointArray>());
    for (const CFPoint& p : {CFPoint(190, 140), CFPoint(205, 140), CFPoint(205, 155), CFPoint(190, 155)}) square.back()->Add(p);
    area.SetPolygons(square);
    area.BuildMask(0);
    auto outline = [&] {
        std::vector<std::pair<float, float>> points;
        for (const auto& p : area.GetPolygons())
            for (int i = 0; i < p->GetSize(); ++i) points.emplace_back((*p)[i].x, (*p)[i].y);
        return points;
    };
    const auto unmoved = outline();
    {
        CModifyObjectComand before(painter, 0, 0);
    }
    painter->MoveFloatingSelection(POINT{195, 145}, POINT{215, 150});
    area.Move(POINT{195, 145}, POINT{215, 150});
    area.BuildMask(0);
    {
        CModifyObjectComand after(painter, 1, 0);
    }
    const auto moved = outline();
    ASSERT_NE(moved, unmoved);
    ASSERT_NE(painter->GetLayerImage(), nullptr);

    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        Show(kOtherFrame);
        ASSERT_EQ(undo ? Manager().Undo() : Manager().Redo(), 1);
        Show(kEditFrame);
        auto* now = dynamic_cast<CPainter*>(Object(kPainter));
        ASSERT_TRUE(now);
        EXPECT_EQ(outline(), undo ? unmoved : moved);
        EXPECT_FALSE(area.IsEmpty());
        if (!undo) EXPECT_NE(now->GetLayerImage(), nullptr) << "the moved pixels no longer float";
    }
}
