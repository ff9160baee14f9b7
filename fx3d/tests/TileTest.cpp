// "Tile" and "Tile Transition": registration, key, step and records; the tiles each style
// builds; the transition image read, scaled, reported and remade; the two settings pages.

#include "../../formfx/tests/EffectTestUtil.h"
#include "MeshViewFixture.h"
#include "../../model/tests/GoldenImage.h"
#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/TileEffect.h"
#include "fx3d/TileMeshes.h"
#include "fx3d/TileTransitionEffect.h"
#include "geometry/ArgbImage.h"
#include "geometry/FileVersion.h"
#include "geometry/GLCamera.h"
#include "geometry/GLTexture.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"
#include "model/Comandmanger.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ComboBox.h"
#include "platform/DataFile.h"
#include "platform/ModalScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {
struct BuildScope {
    explicit BuildScope(int build) { g_FileVersion.dwProductVersionLS = static_cast<DWORD>(build) << 16; }
    ~BuildScope() { ResetFileVersion(); }
};

// A folder of its own for the pictures a test writes, removed afterwards.
struct PictureFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("vx-tile-" + std::to_string(getpid()) + "-" + std::to_string(++count));
    PictureFolder() { std::filesystem::create_directories(path); }
    ~PictureFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // A w x h picture of one colour.
    std::string Write(const std::string& name, int w, int h, DWORD colour) const
    {
        const std::string file = (path / name).string();
        EXPECT_TRUE(golden::WritePng(file, std::vector<DWORD>(static_cast<size_t>(w * h), colour), w, h));
        return file;
    }
    static inline int count = 0;
};
} // namespace

TEST(TileTest, RegistrationKeyStepAndRecords)
{
    for (int id : {1001, 10000}) {
        const auto* info = CFormEffectRegistry::Instance().Lookup(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info->category, 2);
        EXPECT_EQ(info->name, id == 1001 ? "Tile" : "Tile Transition");
    }
    CTileEffect tile;
    EXPECT_EQ(tile.HasStayOnly(), 0);
    EXPECT_EQ(tile.GetDegree(), 4.0f);
    EXPECT_EQ(tile.style, 0);
    EXPECT_EQ(tile.columns, 1);
    EXPECT_EQ(tile.rows, 3);
    // Presets rise: none before and after, whole when fully applied.
    for (int kind : {0, 1, 2}) {
        tile.GetParams().SetPreset(kind);
        EXPECT_EQ(tile.GetDegree(), kind == 2 ? 100.0f : 0.0f) << kind;
    }
    struct Step {
        float from, to;
    } steps[] = {{100.0f, 0.0f}, {99.5f, 100.5f}, {100.5f, 0.0f}, {3.0f, 4.0f}};
    tile.SetDirty(0);
    for (const Step& s : steps) {
        tile.Degree() = s.from;
        tile.Step();
        EXPECT_EQ(tile.GetDegree(), s.to) << s.from;
    }
    EXPECT_EQ(tile.IsDirty(), 0);

    // Style, H, V, then the key's id and value: 20 bytes; the key keeps the id read.
    tile.style = 4;
    tile.columns = 3;
    tile.rows = 7;
    tile.Degree() = 30.0f;
    std::vector<BYTE> record = StoreEffect(tile);
    ASSERT_EQ(record.size(), 20u);
    CTileEffect read;
    LoadEffect(read, record);
    EXPECT_EQ(read.style, 4);
    EXPECT_EQ(read.columns, 3);
    EXPECT_EQ(read.rows, 7);
    EXPECT_EQ(read.GetDegree(), 30.0f);
    EXPECT_EQ(read.GetParams().GetType(), 1001);
    // Counts from a damaged file stay within 1 .. 10; a short record changes nothing.
    const int32_t huge = 1 << 30;
    std::memcpy(record.data() + 4, &huge, 4);
    LoadEffect(read, record);
    EXPECT_EQ(read.columns, 10);
    CTileEffect untouched;
    EXPECT_ANY_THROW(LoadEffect(untouched, std::vector<BYTE>(record.begin(), record.begin() + 14)));
    EXPECT_EQ(untouched.style, 0);
    EXPECT_EQ(untouched.rows, 3);

    // Tile Transition adds the image path, read only from build 37 on.
    CTileTransitionEffect transition;
    const std::vector<BYTE> withPath = StoreEffect(transition);
    EXPECT_EQ(withPath.size(), 21u); // the empty path's length byte
    std::vector<BYTE> old = StoreEffect(tile);
    {
        BuildScope build36(36);
        CTileTransitionEffect older;
        LoadEffect(older, old);
        EXPECT_EQ(older.GetImageFile(), "");
        EXPECT_EQ(older.GetDegree(), 30.0f);
        EXPECT_EQ(older.GetParams().GetType(), 1001);
    }
}

class TileMeshTest : public MeshViewFixture {
protected:
    template <class Mesh>
    static void SetUpMesh(Mesh& mesh, int columns, int rows)
    {
        mesh.SetSize(60, 30);
        mesh.SetGrid(columns, rows);
    }
};

TEST_F(TileMeshTest, TilesTurnInRowByRowAndAreWholeAtTheEnd)
{
    struct Case {
        const char* what;
        int style, columns, rows;
        float amount;
        int tiles;  // drawn
        bool flat;  // every vertex at the eye depth
    } cases[] = {
        {"Degree 0 style 0", 0, 1, 3, 0.0f, 0, true},
        {"Degree 0 diagonal", 4, 3, 3, 0.0f, 0, true},
        {"Degree 100 V 3", 0, 1, 3, 1.0f, 3, true},
        {"Degree 100 vertical style", 3, 4, 2, 1.0f, 8, true},
        {"Degree 20 V 3: row 0 only", 0, 1, 3, 0.2f, 1, false},
        {"diagonal at exactly 100", 4, 3, 3, 1.0f, 9, true},
        {"diagonal half way", 4, 3, 3, 0.6f, 9, false},
        {"one tile", 0, 1, 1, 1.0f, 1, true},
        {"style 5 hides every tile", 5, 3, 3, 1.0f, 0, true},
    };
    for (const Case& c : cases) {
        CTileMesh mesh;
        SetUpMesh(mesh, c.columns, c.rows);
        mesh.BuildTiles(c.style, c.amount);
        ASSERT_EQ(mesh.GetVertexCount(), 4 * c.tiles) << c.what;
        ASSERT_EQ(mesh.GetFaceCount(), 2 * c.tiles) << c.what;
        bool flat = true;
        for (int i = 0; i < mesh.GetVertexCount(); ++i) {
            flat = flat && std::fabs(mesh.Vertex(i).position.z + mesh.GetEyeDepth()) < 1e-4f;
            EXPECT_EQ(mesh.Vertex(i).normal.z, 1.0f) << c.what;
        }
        EXPECT_EQ(flat, c.flat) << c.what;
    }

    // Degree 20 with V 3: row 0 at phase 0.5 is half way through its quarter turn.
    CTileMesh half;
    SetUpMesh(half, 1, 3);
    half.BuildTiles(0, 0.2f);
    const float W = half.GetWorldWidth(), d = half.GetEyeDepth();
    const float s = std::sin(0.5f * 1.5707962513f), c = std::cos(0.5f * 1.5707962513f);
    EXPECT_NEAR(half.Vertex(0).position.x, -W / 2.0f * s, 1e-4f);
    EXPECT_NEAR(half.Vertex(0).position.z, W / 2.0f * c - d, 1e-4f);
    EXPECT_NEAR(half.Vertex(2).position.x, W / 2.0f * s, 1e-4f);
    EXPECT_NEAR(half.Vertex(2).position.z, -W / 2.0f * c - d, 1e-4f);
    EXPECT_NEAR(half.Vertex(0).position.y, -half.GetWorldHeight() / 2.0f, 1e-4f); // the bottom row

    // The whole picture: texture v runs from the range's end at the bottom to its start at the top.
    CTileMesh whole;
    SetUpMesh(whole, 1, 3);
    whole.SetTexRange(0.1f, 0.9f, 0.2f, 0.8f);
    whole.BuildTiles(0, 1.0f);
    EXPECT_NEAR(whole.Vertex(0).uv.x, 0.1f, 1e-6f);
    EXPECT_NEAR(whole.Vertex(0).uv.y, 0.8f, 1e-6f);
    EXPECT_NEAR(whole.Vertex(9).uv.y, 0.2f, 1e-6f); // tile 2's corner 1, the top
}

TEST_F(TileMeshTest, TransitionTilesTurnOverToTheSecondPictureUpright)
{
    struct Case {
        const char* what;
        int style, columns, rows;
        float amount;
        int second; // tiles showing the transition image
        bool flat;
    } cases[] = {
        {"Degree 0", 0, 2, 3, 0.0f, 0, true},
        {"Degree 100 V 3", 0, 1, 3, 1.0f, 3, true},
        {"Degree 100 vertical style", 2, 2, 3, 1.0f, 6, true},
        // One tile at amount 1/3 has phase 0.5, which counts as turned over.
        {"phase 0.5", 0, 1, 1, 1.0f / 3.0f, 1, false},
        {"phase 0.4", 0, 1, 1, 0.4f / 1.5f, 0, false},
        {"a style without a turn", 5, 2, 2, 0.6f, 4, true},
    };
    for (const Case& c : cases) {
        CTileTransitionMesh mesh;
        SetUpMesh(mesh, c.columns, c.rows);
        mesh.BuildTiles(c.style, c.amount, CTileTransitionMesh::kHalfTurn);
        const int tiles = c.columns * c.rows;
        ASSERT_EQ(mesh.GetVertexCount(), 4 * tiles) << c.what;
        ASSERT_EQ(mesh.FaceTextures().size(), static_cast<size_t>(2 * tiles)) << c.what;
        int second = 0;
        for (int f = 0; f < 2 * tiles; f += 2) second += mesh.FaceTextures()[static_cast<size_t>(f)];
        EXPECT_EQ(second, c.second) << c.what;
        bool flat = true;
        for (int i = 0; i < mesh.GetVertexCount(); ++i)
            flat = flat && std::fabs(mesh.Vertex(i).position.z + mesh.GetEyeDepth()) < 1e-3f;
        EXPECT_EQ(flat, c.flat) << c.what;
    }

    // Turned over about the vertical axis: corner 0 is now on the right, and with the mirrored
    // coordinates the right edge still shows the picture's right edge.
    CTileTransitionMesh over;
    SetUpMesh(over, 1, 3);
    over.BuildTiles(0, 1.0f, CTileTransitionMesh::kHalfTurn);
    for (int i = 0; i < over.GetVertexCount(); ++i) {
        const CVertex3D& v = over.Vertex(i);
        EXPECT_NEAR(v.uv.x, v.position.x > 0.0f ? 1.0f : 0.0f, 1e-6f) << i;
    }
    // About the horizontal axis the rows' v is mirrored back the same way.
    CTileTransitionMesh down;
    SetUpMesh(down, 1, 1);
    down.BuildTiles(2, 1.0f, CTileTransitionMesh::kHalfTurn);
    for (int i = 0; i < 4; ++i) {
        const CVertex3D& v = down.Vertex(i);
        EXPECT_NEAR(v.uv.y, v.position.y > 0.0f ? 0.0f : 1.0f, 1e-6f) << i;
    }
}

TEST_F(TileMeshTest, AnEmptyTileMeshHasNoBoundsAndARectangleWithoutAreaBuildsNothing)
{
    CTileEffect tile;
    tile.SetRect(RECT{8, 6, 48, 36});
    tile.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    tile.Degree() = 0.0f;
    RECT r;
    tile.GetBounds(r, CObjectTransform());
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(r.top, r.bottom);
    EXPECT_EQ(r.left, 28);
    EXPECT_EQ(r.top, 21);
    tile.Degree() = 100.0f;
    tile.SetDirty(1);
    tile.GetBounds(r, CObjectTransform());
    EXPECT_NEAR(r.left, 8, 1);
    EXPECT_NEAR(r.right, 48, 1);
    for (const RECT& flat : {RECT{8, 6, 8, 36}, RECT{8, 6, 48, 6}}) {
        tile.SetRect(flat);
        CMesh3DRenderer* mesh = tile.BuildMesh3D();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), 0);
        CTileTransitionEffect transition;
        transition.SetRect(flat);
        EXPECT_EQ(transition.BuildMesh3D()->GetVertexCount(), 0);
    }
}

// The transition image: read at the object's size, told once when it cannot be read, made
// again in another render target.
class TileTransitionImageTest : public TileMeshTest {
protected:
    void SetUp() override
    {
        TileMeshTest::SetUp();
        AfxInstallWindowMessageBox(); // boxes answered by the script
        ResetFileErrorReports();
        SetStatusText("");
        CModalScript::Reset();
        source.Create(RECT{0, 0, 40, 30});
        source.Fill(0xFF0000FFu);
        effect.SetRect(RECT{0, 0, 40, 30});
        effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    }
    void TearDown() override
    {
        CModalScript::Reset();
        TileMeshTest::TearDown();
    }

    PictureFolder folder;
    CArgbImage source;
    CTileTransitionEffect effect;
};

TEST_F(TileTransitionImageTest, TheImageIsReadAtTheObjectsSizeOnceThereIsOne)
{
    const std::string path = folder.Write("small.png", 20, 10, 0xFF00FF00u);
    // No source image yet: nothing can be scaled, the path waits.
    EXPECT_EQ(effect.SetImageFile(path), 0);
    EXPECT_EQ(effect.GetImageFile(), path);
    EXPECT_EQ(effect.GetTransitionTexture(), nullptr);
    effect.Draw(255);
    EXPECT_EQ(effect.GetTransitionTexture(), nullptr);
    EXPECT_EQ(GetStatusText(), "");

    // The source image comes with a dirty effect: the picture is read, scaled to 40 x 30.
    effect.SetDirty(1);
    effect.SetSourceImage(&source);
    ASSERT_NE(effect.GetTransitionTexture(), nullptr);
    RECT r;
    effect.GetTransitionTexture()->GetRect(r);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 30);
    const int made = renderer->GetTarget();
    EXPECT_EQ(effect.GetTextureTarget(), made);

    // Made again when drawing moves to the other target: the texture the effect holds now was
    // made in that target (the old one is freed, so its address may well come back).
    renderer->SelectTarget(1 - made);
    effect.Draw(255);
    EXPECT_EQ(effect.GetTextureTarget(), 1 - made);
    ASSERT_NE(effect.GetTransitionTexture(), nullptr);
    EXPECT_EQ(effect.GetTransitionTexture()->target, 1 - made);
    EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());
}

TEST_F(TileTransitionImageTest, AnUnreadableImageIsToldOnceAndLeavesTheObjectOnBothSides)
{
    // Drawing hands its box to the sink, which the program shows once the draw is over.
    std::vector<std::string> later;
    const FileErrorBoxSink previous = SetFileErrorBoxSink([&](const std::string& t) { later.push_back(t); });
    effect.SetSourceImage(&source);
    const std::string missing = (folder.path / "gone.png").string();
    // From drawing: one box after it, none during it, the path emptied.
    effect.SetImageFile(missing, CTileTransitionEffect::LoadFailure::boxAfterDrawing);
    EXPECT_EQ(later, std::vector<std::string>{missing + " cound not be load!"});
    EXPECT_EQ(effect.GetImageFile(), "");
    effect.Draw(255);
    EXPECT_EQ(later.size(), 1u);
    EXPECT_EQ(effect.GetTransitionTexture(), nullptr);

    // A damaged file named by a project: reading the record leaves it alone, and it is reported
    // once the source image comes.
    const std::string broken = (folder.path / "broken.png").string();
    {
        std::FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    CTileTransitionEffect writer;
    writer.SetImageFile(broken); // no source image: kept for later
    CTileTransitionEffect loaded;
    LoadEffect(loaded, StoreEffect(writer));
    EXPECT_EQ(loaded.GetImageFile(), broken);
    EXPECT_EQ(later.size(), 1u);
    loaded.SetDirty(1);
    loaded.SetSourceImage(&source);
    EXPECT_EQ(later, (std::vector<std::string>{missing + " cound not be load!", broken + " cound not be load!"}));
    EXPECT_EQ(loaded.GetImageFile(), "");
    EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());
    SetFileErrorBoxSink(previous);

    // From the button: the box.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    effect.SetImageFile(missing, CTileTransitionEffect::LoadFailure::messageBox);
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, missing + " cound not be load!");
    EXPECT_EQ(effect.GetImageFile(), "");
}

TEST_F(TileTransitionImageTest, APathStoredInTheOldCodePageFindsItsFile)
{
    // "中.png": GBK D6 D0 (not UTF-8), UTF-8 E4 B8 AD.
    const std::string onDisk = folder.Write("\xE4\xB8\xAD.png", 40, 30, 0xFF00FF00u);
    CTileTransitionEffect writer;
    writer.SetImageFile((folder.path / "\xD6\xD0.png").string()); // kept: no source image yet
    CTileTransitionEffect loaded;
    LoadEffect(loaded, StoreEffect(writer));
    EXPECT_EQ(loaded.GetImageFile(), onDisk);
    loaded.SetRect(RECT{0, 0, 40, 30});
    loaded.SetDirty(1);
    loaded.SetSourceImage(&source);
    EXPECT_NE(loaded.GetTransitionTexture(), nullptr);
    EXPECT_EQ(GetStatusText(), "");
}

class TilePageTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterCustomControls(nullptr);
        AfxInstallWindowMessageBox();
        CModalScript::Reset();
        ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    }
    void TearDown() override
    {
        CModalScript::Reset();
        page.DestroyWindow();
        SceneTest::TearDown();
    }
    // A selected object carrying the effect, and its page.
    std::unique_ptr<CEffectSettingsDlg> Open(int id, CFormEffect*& effect)
    {
        CGraphObj* o = AddSelectedEllipse(InitializedScene(), 0, 10);
        o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id));
        effect = o->GetFormEffect();
        std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
        GetComandManager().Clear();
        return dialog;
    }

    CCountingPage page;
    PictureFolder folder;
};

TEST_F(TilePageTest, TheStyleListAndCountsMakeOneUndoStepEach)
{
    struct Case {
        int id, templateId, styles;
    } cases[] = {{1001, 1434, 5}, {10000, 1413, 4}};
    for (const Case& c : cases) {
        CFormEffect* effect = nullptr;
        std::unique_ptr<CEffectSettingsDlg> dialog = Open(c.id, effect);
        ASSERT_NE(dialog, nullptr) << c.id;
        EXPECT_EQ(dialog->GetTemplateId(), c.templateId);
        auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(630));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), c.styles);
        for (int id : {1046, 1047}) {
            auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(id));
            ASSERT_NE(slider, nullptr) << id;
            EXPECT_EQ(slider->m_minimum, 1.0f);
            EXPECT_EQ(slider->m_maximum, 10.0f);
        }
        auto* layout = dynamic_cast<CTileLayout*>(effect);
        ASSERT_NE(layout, nullptr);
        const int changes = page.changes;
        list->SetCurSel(c.styles - 1);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(630, CBN_SELCHANGE), 0);
        EXPECT_EQ(layout->style, c.styles - 1);
        EXPECT_EQ(page.changes, changes + 1);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
        dialog.reset();
        DestroyScene();
    }
}

TEST_F(TilePageTest, TheTransitionImageButton)
{
    CFormEffect* effect = nullptr;
    std::unique_ptr<CEffectSettingsDlg> dialog = Open(10000, effect);
    ASSERT_NE(dialog, nullptr);
    auto* transition = dynamic_cast<CTileTransitionEffect*>(effect);
    ASSERT_NE(transition, nullptr);
    const std::string path = folder.Write("second.png", 30, 20, 0xFFFF0000u);

    // Cancel changes nothing but still tells the page.
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), 0);
    EXPECT_EQ(page.changes, 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    const auto shown = CModalScript::Records(ModalKind::FileDialog);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Image File");
    EXPECT_EQ(shown[0].caption, CTileTransitionDlg::kImageFilter);

    // A chosen file: one undo pair, the effect and the swatch show it.
    ModalAnswer answer;
    answer.result = IDOK;
    answer.files = {path};
    CModalScript::Push(ModalKind::FileDialog, answer);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), 0);
    EXPECT_EQ(page.changes, 2);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    EXPECT_EQ(transition->GetImageFile(), path);
    auto* swatch = dynamic_cast<CColorIconCtrl*>(dialog->GetDlgItem(1523));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->GetTextureFile(), path);
    std::string saved;
    ASSERT_TRUE(LoadStringRecord("ImageFilePath", saved));
    EXPECT_EQ(saved, folder.path.string() + "/");
    dialog.reset();
}
