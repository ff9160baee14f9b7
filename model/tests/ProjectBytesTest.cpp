#include "SceneFixture.h"

#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/MotionKeyTrack.h"
#include "model/ProjectBytes.h"
#include "paint/Painter.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <memory>
#include <vector>

namespace {

// The bytes Save writes, stand and all.
std::vector<BYTE> SaveBytes(CScene& s)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        s.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// An ellipse over frames 0-4 keyed at frame 0 and, elsewhere, at frame 3.
CEllipse* AddMovingEllipse(CScene& s, float x)
{
    auto e = std::make_unique<CEllipse>();
    e->width = 30;
    e->height = 20;
    e->BuildPath();
    e->SetFrameRange(0, 5);
    e->TransformField().position = CFPoint(x, 10.0f);
    e->SetFrame(0, 1);
    e->TransformField().position = CFPoint(x + 90.0f, 70.0f);
    e->SetAlpha(0.5f);
    e->SetFrame(3, 1);
    CEllipse* raw = e.get();
    s.AddObject(std::move(e));
    return raw;
}

}  // namespace

// Where the user stands is no edit: selecting objects, keys and frames and visiting other frames
// give the same bytes, and the look leaves the project as the user left it.
TEST_F(SceneTest, ProjectBytesLeaveTheUsersStandOutAndTheProjectUntouched)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(5, 0, 0);
    CEllipse* a = AddMovingEllipse(s, 10.0f);
    AddMovingEllipse(s, 40.0f);
    s.SetCurrentFrame(0, 1);
    const std::vector<BYTE> base = ProjectBytes(s);
    const std::uint64_t fingerprint = ProjectFingerprint(s);

    a->SetSelected(1);
    s.GetFrameList()->GetAt(2)->SetSelected(1);
    a->GetKeySet().GetPositionTrack()->GetKey(1)->selected = 1;
    s.SetCurrentFrame(2, 1);  // between the keys: every object stands where the keys lead
    const CFPoint standing = a->TransformField().position;
    const std::vector<BYTE> saved = SaveBytes(s);

    EXPECT_EQ(ProjectBytes(s), base);
    EXPECT_EQ(ProjectFingerprint(s), fingerprint);
    // Nothing moved: Save still writes the stand, the values and the selection as they were.
    EXPECT_EQ(SaveBytes(s), saved);
    EXPECT_EQ(s.GetCurFrame(), 2);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(a->TransformField().position.x, standing.x);
    EXPECT_EQ(a->TransformField().position.y, standing.y);
    EXPECT_EQ(s.GetFrameList()->GetAt(2)->GetSelectedFlag(), 1);
    EXPECT_EQ(a->GetKeySet().GetPositionTrack()->GetKey(1)->selected, 1);
}

// Edits show, in the bytes and in their fingerprint (a painter's pixels too), and a project saved
// and opened again gives the bytes it was saved with.
TEST_F(SceneTest, ProjectBytesFollowEditsAndSurviveSaveAndOpen)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(5, 0, 0);
    CEllipse* a = AddMovingEllipse(s, 10.0f);
    auto painter = std::make_unique<CPainter>();
    DWORD* pixels = new DWORD[64 * 48];
    for (int i = 0; i < 64 * 48; ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
    painter->SetPixels(pixels, 64, 48);
    painter->SetFrameRange(0, 5);
    painter->SetFrame(0, 1);
    s.AddObject(std::move(painter));
    s.SetCurrentFrame(4, 1);
    const std::vector<BYTE> base = ProjectBytes(s);
    const std::uint64_t fingerprint = ProjectFingerprint(s);

    const std::int32_t loops = s.GetFrameList()->loopCount;
    s.GetFrameList()->loopCount = loops + 4;
    EXPECT_NE(ProjectBytes(s), base);
    EXPECT_NE(ProjectFingerprint(s), fingerprint);
    s.GetFrameList()->loopCount = loops;
    ASSERT_EQ(ProjectBytes(s), base);
    ASSERT_EQ(ProjectFingerprint(s), fingerprint);

    pixels[64 * 24 + 32] ^= 0x00000100u;  // one step of green in one pixel
    EXPECT_NE(ProjectBytes(s), base);
    EXPECT_NE(ProjectFingerprint(s), fingerprint);
    pixels[64 * 24 + 32] ^= 0x00000100u;
    ASSERT_EQ(ProjectFingerprint(s), fingerprint);

    // A key moved at a frame the user is not on.
    s.SetCurrentFrame(3, 1);
    a->TransformField().position = CFPoint(200.0f, 5.0f);
    a->SetFrame(3, 1);
    s.SetCurrentFrame(1, 1);
    const std::vector<BYTE> edited = ProjectBytes(s);
    const std::uint64_t editedFingerprint = ProjectFingerprint(s);
    EXPECT_NE(edited, base);
    EXPECT_NE(editedFingerprint, fingerprint);

    const std::string path = m_folder.Path() + "/p.anb";
    ASSERT_TRUE(s.SaveFile(path));
    s.SetCurrentFrame(0, 1);
    ASSERT_TRUE(s.OpenFile(path));
    EXPECT_EQ(ProjectBytes(s), edited);
    EXPECT_EQ(ProjectFingerprint(s), editedFingerprint);
}
