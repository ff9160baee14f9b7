// The Particle effect's settings page off-screen, driven by posted input: choosing presets in the
// tree, editing an emitter's curves, its clipboard commands and the undo steps of its controls.

#include "ControlTestSupport.h"

#include "fx3d/ParticleClipboard.h"
#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/CanvasWindow.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CurverCtrl.h"
#include "panels/EditCtrl.h"
#include "panels/GraphTableCtrl.h"
#include "panels/ParticleDlg.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/MemFile.h"

#include <filesystem>
#include <functional>

namespace {

std::vector<BYTE> Stored(CParticleEmitter& e)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        e.Serialize(ar);
    }
    return file.Data();
}

std::vector<CFPoint> PointsOf(const CGraphTable& table)
{
    return {table.Points().begin(), table.Points().end()};
}

// The effect page below the settings page: keeps the codes it is told.
class RecordingPage : public CWnd {
public:
    std::vector<UINT> codes;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (const auto* header = reinterpret_cast<const NMHDR*>(lParam)) codes.push_back(header->code);
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

class ParticleDlgTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        CGraphTableCtrl::RegisterClass(nullptr);
        DestroyScene();
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, 0));
        SetCanvasWnd(&m_canvas);
        GetScene().Initialize(&m_canvas);
        GetScene().GetFrameList()->SetFrameCount(10, 0, 0);
        ASSERT_TRUE(m_page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 300, 900, nullptr, 0));
        auto e = std::make_unique<CEllipse>();
        e->width = 40;
        e->height = 30;
        e->BuildPath();
        e->SetFrameRange(0, 10);
        m_object = e.get();
        GetScene().AddObject(std::move(e));
        m_object->SetSelected(1);
        m_object->SetFormEffect(std::make_unique<CParticleEffect>());
        m_object->SetFrame(0, 1);
        // The tree's pictures, as the program ships them beside itself.
        std::filesystem::create_directories(m_folder.File("bitmaps"));
        for (const char* picture : {"1187.png", "1188.png", "1189.png", "1223.png", "1224.png"})
            std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_RESOURCES) + "/bitmaps/" + picture,
                                       m_folder.File(std::string("bitmaps/") + picture));
        std::unique_ptr<CEffectSettingsDlg> made = Effect()->CreateSettingsDialog(&m_page);
        m_dialog.reset(dynamic_cast<CParticleDlg*>(made.release()));
        ASSERT_NE(m_dialog, nullptr);
        GetComandManager().Clear();
    }
    void TearDown() override
    {
        m_dialog.reset();
        if (m_page.GetSafeHwnd()) m_page.DestroyWindow();
        DestroyScene();
        if (GetCanvasWnd() == &m_canvas) SetCanvasWnd(nullptr);
        if (m_canvas.GetSafeHwnd()) m_canvas.DestroyWindow();
        ControlTest::TearDown();
    }

    CParticleEffect* Effect() const { return dynamic_cast<CParticleEffect*>(GetScene().GetCurrentObject()->GetFormEffect()); }

    // The tree item below parent (the roots for null) whose text is given.
    HTREEITEM Item(const std::string& text, HTREEITEM parent = nullptr)
    {
        CTreeCtrl& tree = m_dialog->Tree();
        for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
            if (tree.GetItemText(i) == text) return i;
        return nullptr;
    }
    void Pick(HTREEITEM item)
    {
        ASSERT_NE(item, nullptr);
        m_dialog->Tree().SelectItem(item);
        PumpWaitingMessages();
    }
    void Click(int id)
    {
        m_dialog->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        PumpWaitingMessages();
    }

    CWnd m_canvas;
    RecordingPage m_page;
    CEllipse* m_object = nullptr;
    std::unique_ptr<CParticleDlg> m_dialog;
};

} // namespace

TEST_F(ParticleDlgTest, ChoosingPresetsInTheTree)
{
    CTreeCtrl& tree = m_dialog->Tree();
    ASSERT_EQ(tree.GetItemText(tree.GetRootItem()), "Fire work");
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(tree.GetRootItem())), "Paticle 0");
    // The attached preset again: nothing happens, no undo.
    Effect()->Random().Seed(3);
    for (int i = 0; i < 6; ++i) Effect()->StepSimulation();
    const int alive = Effect()->CountParticles();
    ASSERT_GT(alive, 0);
    CParticlePreset* before = Effect()->GetPreset();
    Pick(Item("Heavy fire sparkles"));
    EXPECT_EQ(Effect()->GetPreset(), before);
    EXPECT_EQ(Effect()->CountParticles(), alive);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    // Taking the controls kept every value: the check boxes below the mix mode's radio buttons
    // are no part of their group.
    EXPECT_EQ(Effect()->onFront, 1);
    EXPECT_EQ(Effect()->hideObject, 0);
    EXPECT_EQ(Effect()->GetPreset()->mixMode, 0);

    // Another one: the old one writes its file, the new one reads its own, particles restart,
    // one undo step.
    const std::string explosion = m_folder.File("Texture/Explosion.dat");
    std::filesystem::create_directories(m_folder.File("Texture"));
    {
        CParticleSystem system;
        CParticlePreset saved(20, "Explosion", {"a", "b", "c", "d", "e"});
        saved.Attach(&system, 0);
        saved.mixMode = 1;
    }
    ASSERT_TRUE(std::filesystem::exists(explosion));
    Pick(Item("Explosion"));
    ASSERT_EQ(Effect()->GetPreset()->GetId(), 20);
    EXPECT_EQ(Effect()->GetPreset()->mixMode, 1);
    EXPECT_EQ(Effect()->CountParticles(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_folder.File("Texture/Heavy fire sparkles.dat")));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    GetComandManager().Undo();
    EXPECT_EQ(Effect()->GetPreset()->GetId(), 1);
}

TEST_F(ParticleDlgTest, SecondEmittersSizeCurveIsEditedAndCopied)
{
    Pick(Item("Fire work"));
    HTREEITEM second = Item("Paticle 1", Item("Fire work"));
    Pick(Item("Size", second));
    CParticlePreset& preset = *Effect()->GetPreset();
    EXPECT_EQ(preset.currentEmitter, 1);
    CWnd* editorWnd = m_dialog->GetDlgItem(CParticleDlg::kCurveEditor);
    auto* editor = dynamic_cast<CGraphTableCtrl*>(editorWnd);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editorWnd->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(editorWnd->GetWindowText(), "Size");
    CParticleEmitter& e1 = *preset.emitters[1];
    EXPECT_EQ(m_dialog->SelectedAttribute(), &e1.Curve(kCurveSize));

    // A point added in the editor: births from the next step on take it.
    CGraphTable table = editor->Table();
    table.Points().RemoveAll();
    table.Points().Add(CFPoint(0.0f, 13.0f));
    editor->SetTable(table);
    NMHDR header{editorWnd->GetSafeHwnd(), static_cast<UINT_PTR>(CParticleDlg::kCurveEditor), CVN_CHANGED};
    m_dialog->SendMessage(WM_NOTIFY, CParticleDlg::kCurveEditor, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(e1.CurveAt(kCurveSize, 50.0f), 13.0f);
    e1.Curve(kCurveNumber).table.Points()[0].y = 50.0f;
    e1.single = 0;
    Effect()->StepSimulation();
    bool sawNew = false;
    for (CParticle* p = Effect()->GetHead(); p; p = p->next)
        if (p->emitterIndex == 1) {
            sawNew = true;
            EXPECT_EQ(p->size0, 13.0f);
        }
    EXPECT_TRUE(sawNew);

    // Copy takes the second emitter.
    m_dialog->Tree().RunCommand(CParticleAttrTree::kCopy);
    std::vector<BYTE> body;
    ASSERT_TRUE(GetClipboardBytes(GetParticleClipboardFormat(), body));
    EXPECT_EQ(body, Stored(e1));
}

TEST_F(ParticleDlgTest, PastingParticleAttributes)
{
    CParticlePreset& preset = *Effect()->GetPreset();
    CParticleEmitter& e = preset.GetCurrentEmitter();
    e.Curve(kCurveSize).table.Points()[0].y = 21.0f;
    // The effect's births are random (seeded by the clock): the emitter as the user has it is
    // stepped until it has particles to carry through the paste.
    for (int step = 0; step < 200 && Effect()->CountParticles() == 0; ++step) Effect()->StepSimulation();
    const int alive = Effect()->CountParticles();
    ASSERT_GT(alive, 0);
    m_dialog->Tree().RunCommand(CParticleAttrTree::kCopy);
    const std::vector<BYTE> copied = Stored(e);
    // Onto the same emitter: unchanged, its particles go on.
    m_dialog->Tree().RunCommand(CParticleAttrTree::kPaste);
    EXPECT_EQ(Stored(e), copied);
    EXPECT_EQ(Effect()->CountParticles(), alive);
    EXPECT_EQ(e.liveCount, alive);

    // Into the fourth emitter of "Fire work": its texture and name stay.
    Pick(Item("Fire work"));
    CParticlePreset& fire = *Effect()->GetPreset();
    fire.currentEmitter = 3;
    CParticleEmitter& target = *fire.emitters[3];
    m_dialog->Tree().RunCommand(CParticleAttrTree::kPaste);
    EXPECT_EQ(target.CurveAt(kCurveSize, 0.0f), 21.0f);
    EXPECT_EQ(target.textureFile, "blur spikey star.gif");
    EXPECT_EQ(target.name, "Paticle 3");

    // No particle data: the page only reloads.
    SetClipboardText("nothing here");
    target.Curve(kCurveSize).table.Points()[0].y = 4.0f;
    m_dialog->Tree().RunCommand(CParticleAttrTree::kPaste);
    EXPECT_EQ(target.CurveAt(kCurveSize, 0.0f), 4.0f);
}

TEST_F(ParticleDlgTest, EachControlClickIsOneUndoStepAndProgressSurvivesUndo)
{
    auto* progress = dynamic_cast<CEditCtrl*>(m_dialog->GetDlgItem(CParticleDlg::kProgress));
    ASSERT_NE(progress, nullptr);
    progress->SetValue(40);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CParticleDlg::kProgress, CCN_CHANGE), 0);
    EXPECT_EQ(Effect()->cycleLength, 40);
    const struct {
        int id;
        std::function<int()> value;
        int expected;
    } cases[] = {
        {CParticleDlg::kSingle, [&] { return Effect()->GetPreset()->GetCurrentEmitter().single; }, 1},
        {CParticleDlg::kModulate, [&] { return Effect()->GetPreset()->mixMode; }, 1},
        {CParticleDlg::kAdd, [&] { return Effect()->GetPreset()->mixMode; }, 0},
        {CParticleDlg::kOnFront, [&] { return Effect()->onFront; }, 0},
        {CParticleDlg::kHideObject, [&] { return Effect()->hideObject; }, 1},
    };
    // The undo ring holds ten records: each case starts from an empty one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        GetComandManager().Clear();
        CButton* button = dynamic_cast<CButton*>(m_dialog->GetDlgItem(c.id));
        ASSERT_NE(button, nullptr);
        button->SetCheck(c.id == CParticleDlg::kSingle || c.id == CParticleDlg::kHideObject || c.id == CParticleDlg::kAdd ||
                                 c.id == CParticleDlg::kModulate
                             ? BST_CHECKED
                             : BST_UNCHECKED);
        if (c.id == CParticleDlg::kModulate)
            dynamic_cast<CButton*>(m_dialog->GetDlgItem(CParticleDlg::kAdd))->SetCheck(BST_UNCHECKED);
        if (c.id == CParticleDlg::kAdd)
            dynamic_cast<CButton*>(m_dialog->GetDlgItem(CParticleDlg::kModulate))->SetCheck(BST_UNCHECKED);
        Click(c.id);
        EXPECT_EQ(c.value(), c.expected);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    }
    // A gradient edit in the colour swatch is one step too.
    Pick(Item("Color Change ", Item("Paticle 0", Item("Heavy fire sparkles"))));
    ASSERT_NE(m_dialog->SelectedColor(), nullptr);
    EXPECT_TRUE(m_dialog->GetDlgItem(CParticleDlg::kGradient)->GetStyle() & WS_VISIBLE);
    GetComandManager().Clear();
    CGradient ramp;
    ramp.count = 2;
    ramp.colors[0] = 0xFF00FF00;
    ramp.colors[1] = 0xFF0000FF;
    ramp.positions[0] = 0.0f;
    ramp.positions[1] = 1.0f;
    auto* swatch = dynamic_cast<CColorIconCtrl*>(m_dialog->GetDlgItem(CParticleDlg::kGradient));
    ASSERT_NE(swatch, nullptr);
    CFillStyle fill = swatch->GetFill();
    fill.type = CFillStyle::kGradient;
    fill.SetGradient(ramp);
    swatch->SetFill(fill);
    NMHDR header{swatch->GetSafeHwnd(), static_cast<UINT_PTR>(CParticleDlg::kGradient), NM_FILLCHANGE};
    m_dialog->SendMessage(WM_NOTIFY, CParticleDlg::kGradient, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    EXPECT_EQ(Effect()->GetPreset()->emitters[0]->colorTrack.gradient.colors[1], 0xFF0000FFu);

    // Undo and redo bring the whole record back, cycle length included.
    GetComandManager().Undo();
    EXPECT_EQ(Effect()->cycleLength, 40);
    GetComandManager().Redo();
    EXPECT_EQ(Effect()->cycleLength, 40);
    EXPECT_EQ(Effect()->GetPreset()->emitters[0]->colorTrack.gradient.colors[1], 0xFF0000FFu);
}

// The Size curve dragged up in the editor, the mix mode clicked to Modulate and back to Add, then
// the effect under the page replaced as the effect page replaces it: the last click undone, or
// another object with a Particle effect of its own selected. After each step the editor shows the
// curve the particles are born from, and a drag in it reaches that curve.
TEST_F(ParticleDlgTest, TheCurveEditorShowsAndEditsTheCurveTheParticlesUse)
{
    auto* editor = dynamic_cast<CGraphTableCtrl*>(m_dialog->GetDlgItem(CParticleDlg::kCurveEditor));
    ASSERT_NE(editor, nullptr);
    // What the particles use: the Size curve of the first emitter of the selected object's effect.
    const auto live = [&]() -> CParticleEmitter& { return *Effect()->GetPreset()->emitters[0]; };
    // The first point pressed and dragged by dy pixels through the editor's own mouse handling.
    const auto drag = [&](int dy) {
        Pump();
        const CGraphTable& shown = editor->Table();
        ASSERT_FALSE(shown.Points().IsEmpty());
        const int x = static_cast<int>(shown.ToPixelX(shown.Points()[0].x));
        const int y = static_cast<int>(shown.ToPixelY(shown.Points()[0].y));
        PostMouse(editor, WM_LBUTTONDOWN, x, y);
        PostMouse(editor, WM_MOUSEMOVE, x, y + dy / 2);
        PostMouse(editor, WM_MOUSEMOVE, x, y + dy);
        PostMouse(editor, WM_LBUTTONUP, x, y + dy);
        Pump();
    };
    const auto editorMatchesParticles = [&] {
        EXPECT_EQ(PointsOf(editor->Table()), PointsOf(live().Curve(kCurveSize).table));
        EXPECT_EQ(m_dialog->SelectedAttribute(), &live().Curve(kCurveSize));
        // Births read the curve: with no size variation each new particle has its size.
        CParticleEmitter& e = live();
        e.Curve(kCurveSizeVariation).table.Points()[0].y = 0.0f;
        e.Curve(kCurveNumber).table.Points()[0].y = 50.0f;
        e.single = 0;
        Effect()->FreeParticles();
        Effect()->StepSimulation();
        int born = 0;
        for (CParticle* p = Effect()->GetHead(); p; p = p->next)
            if (p->emitter == &e) {
                ++born;
                EXPECT_EQ(p->size0, editor->Table().Evaluate(Effect()->GetLastT() * 100.0f));
            }
        EXPECT_GT(born, 0);
    };
    // BM_CLICK presses the button as the mouse does: the radio group's checks move, then BN_CLICKED.
    const auto click = [&](int id) {
        ASSERT_NE(m_dialog->GetDlgItem(id), nullptr);
        m_dialog->GetDlgItem(id)->SendMessage(BM_CLICK, 0, 0);
        Pump();
    };

    Pick(Item("Size", Item("Paticle 0", Item("Heavy fire sparkles"))));
    const float before = live().CurveAt(kCurveSize, 50.0f);
    drag(-48);
    const float dragged = editor->Table().Evaluate(50.0f);
    ASSERT_GT(dragged, before + 10.0f);
    editorMatchesParticles();
    for (const auto& [button, mixMode] : {std::pair{CParticleDlg::kModulate, 1}, std::pair{CParticleDlg::kAdd, 0}}) {
        SCOPED_TRACE(button);
        click(button);
        EXPECT_EQ(Effect()->GetPreset()->mixMode, mixMode);
        EXPECT_EQ(editor->Table().Evaluate(50.0f), dragged);
        editorMatchesParticles();
    }

    const struct {
        const char* name;
        std::function<void()> replace;
    } replacements[] = {
        {"undo of the Add click",
         [&] {
             GetComandManager().Undo();
             EXPECT_EQ(Effect()->GetPreset()->mixMode, 1);
         }},
        {"another object with its own effect",
         [&] {
             auto other = std::make_unique<CEllipse>();
             other->width = 30;
             other->height = 30;
             other->BuildPath();
             other->SetFrameRange(0, 10);
             other->SetFormEffect(std::make_unique<CParticleEffect>());
             CEllipse* raw = other.get();
             GetScene().AddObject(std::move(other));
             GetScene().SelectNone();
             raw->SetSelected(1);
         }},
    };
    for (const auto& r : replacements) {
        SCOPED_TRACE(r.name);
        r.replace();
        // What the effect page does when the object under it changes.
        m_dialog->AttachEffect(Effect());
        editorMatchesParticles();
        const float shown = editor->Table().Evaluate(50.0f);
        drag(24);
        EXPECT_LT(editor->Table().Evaluate(50.0f), shown);
        editorMatchesParticles();
    }
}

// The tree shows its pictures: presets, emitters and the three kinds of attribute. Its menu comes
// on the right button, and on the menu key and Shift+F10 (WM_CONTEXTMENU at (-1, -1)); its
// commands act on the current emitter, and the page then shows what they changed.
TEST_F(ParticleDlgTest, TheTreesPicturesAndItsMenuOnTheRightButtonAndTheMenuKeys)
{
    CParticleAttrTree& tree = m_dialog->Tree();
    ASSERT_NE(tree.GetImageList(TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 5);
    HTREEITEM fire = Item("Fire work");
    HTREEITEM second = Item("Paticle 1", fire);
    const struct {
        HTREEITEM item;
        int image, selected;
    } pictures[] = {
        {fire, 3, 3},
        {second, 3, 4},
        {Item("Size", second), 1, 1},
        {Item("Size Variation", second), 2, 2},
        {Item("Alpha over life", second), 0, 0},
        {Item("Color Change ", second), 0, 0},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(tree.GetItemText(p.item));
        int image = -1, selected = -1;
        ASSERT_TRUE(tree.GetItemImage(p.item, image, selected));
        EXPECT_EQ(std::pair(image, selected), std::pair(p.image, p.selected));
    }

    // The third emitter of "Fire work" chosen, the right button over the second: the selection
    // moves to the second before the menu opens, and Copy takes it.
    Pick(fire);
    tree.Expand(fire, TVE_EXPAND);
    Pick(Item("Paticle 2", fire));
    CParticlePreset& preset = *Effect()->GetPreset();
    ASSERT_EQ(preset.GetId(), 10);
    ASSERT_EQ(preset.currentEmitter, 2);
    preset.emitters[1]->Curve(kCurveSize).table.Points()[0].y = 33.0f;
    RECT row{};
    ASSERT_TRUE(tree.GetItemRect(second, &row, TRUE));
    CModalScript::Push(ModalKind::PopupMenu, CParticleAttrTree::kCopy);
    tree.PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(row.left + 4, (row.top + row.bottom) / 2));
    Pump();
    auto menus = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].text, "Read Default Attributes Set|Copy Particle Attributes|Paste Particle Attributes");
    EXPECT_EQ(tree.GetSelectedItem(), second);
    EXPECT_EQ(preset.currentEmitter, 1);
    std::vector<BYTE> body;
    ASSERT_TRUE(GetClipboardBytes(GetParticleClipboardFormat(), body));
    EXPECT_EQ(body, Stored(*preset.emitters[1]));
    EXPECT_NE(body, Stored(*preset.emitters[2]));

    // The menu key with the third emitter's Size curve in the editor: Paste brings the copy there
    // and the editor shows it; the emitter keeps its sprite.
    Pick(Item("Size", Item("Paticle 2", fire)));
    const std::string sprite = preset.emitters[2]->textureFile;
    ASSERT_NE(Stored(*preset.emitters[2]), body);
    CModalScript::Push(ModalKind::PopupMenu, CParticleAttrTree::kPaste);
    tree.PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.m_hWnd), MAKELPARAM(-1, -1));
    Pump();
    EXPECT_EQ(Stored(*preset.emitters[2]), body);
    EXPECT_EQ(preset.emitters[2]->textureFile, sprite);
    auto* editor = dynamic_cast<CGraphTableCtrl*>(m_dialog->GetDlgItem(CParticleDlg::kCurveEditor));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Table().Evaluate(0.0f), 33.0f);

    // Shift+F10 asks the same way: "Read Default Attributes Set" brings the factory settings back.
    std::filesystem::create_directories(m_folder.File("Texture"));
    std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_RESOURCES) + "/Texture/Fire workDefault.dat",
                               m_folder.File("Texture/Fire workDefault.dat"));
    CParticleSystem system;
    CParticlePreset factory(10, "Fire work", {"a", "b", "c", "d"});
    ASSERT_TRUE(factory.ReadFile(m_folder.File("Texture/Fire workDefault.dat")));
    CModalScript::Push(ModalKind::PopupMenu, CParticleAttrTree::kReadDefaults);
    tree.PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.m_hWnd), MAKELPARAM(-1, -1));
    Pump();
    EXPECT_EQ(CModalScript::Records(ModalKind::PopupMenu).size(), 3u);
    EXPECT_EQ(Stored(*preset.emitters[2]), Stored(*factory.emitters[2]));
    EXPECT_EQ(PointsOf(editor->Table()), PointsOf(preset.emitters[2]->Curve(kCurveSize).table));
}

// A curve edit takes no undo step of its own when made. The next Undo takes it back first and
// Redo gives it again; the step before it is undone and redone whole.
TEST_F(ParticleDlgTest, ACurveEditIsUndoneBeforeTheStepBeforeItAndRedoneAfterIt)
{
    const int first = Effect()->GetPreset()->GetId();
    Pick(Item("Fire work"));
    const int fireWork = Effect()->GetPreset()->GetId();
    ASSERT_NE(fireWork, first);
    ASSERT_EQ(GetComandManager().GetUndoCount(), 2);
    auto* editor = dynamic_cast<CGraphTableCtrl*>(m_dialog->GetDlgItem(CParticleDlg::kCurveEditor));
    ASSERT_NE(editor, nullptr);
    Pick(Item("Size", Item("Paticle 0", Item("Fire work"))));
    CGraphTable table = editor->Table();
    table.Points()[0].y += 17.0f;
    editor->SetTable(table);
    m_page.codes.clear();
    const std::vector<BYTE> unedited = Stored(*Effect()->GetPreset()->emitters[0]);
    NMHDR changed{editor->GetSafeHwnd(), static_cast<UINT_PTR>(CParticleDlg::kCurveEditor), CVN_CHANGED};
    m_dialog->SendMessage(WM_NOTIFY, CParticleDlg::kCurveEditor, reinterpret_cast<LPARAM>(&changed));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2) << "the curve edit took a step";
    EXPECT_EQ(m_page.codes, std::vector<UINT>{static_cast<UINT>(EFFECTNOTIFY_CHANGED)}) << "the page was not told";
    const std::vector<BYTE> edited = Stored(*Effect()->GetPreset()->emitters[0]);

    ASSERT_EQ(GetComandManager().Undo(), 1);
    ASSERT_EQ(Effect()->GetPreset()->GetId(), fireWork);
    EXPECT_EQ(Stored(*Effect()->GetPreset()->emitters[0]), unedited) << "Undo did not take the curve edit back first";
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_EQ(Effect()->GetPreset()->GetId(), first);
    ASSERT_EQ(GetComandManager().Redo(), 1);
    ASSERT_EQ(Effect()->GetPreset()->GetId(), fireWork);
    EXPECT_EQ(Stored(*Effect()->GetPreset()->emitters[0]), unedited);
    ASSERT_EQ(GetComandManager().Redo(), 1);
    EXPECT_EQ(Stored(*Effect()->GetPreset()->emitters[0]), edited) << "the redo lost the curve edit";
}

// The attribute commands change the effect without an undo step: the page hears of each as of
// any setting, so that it marks the project and has the canvas and thumbnails drawn again.
TEST_F(ParticleDlgTest, AttributeCommandsTellThePage)
{
    m_dialog->Tree().RunCommand(CParticleAttrTree::kCopy);
    for (UINT command : {static_cast<UINT>(CParticleAttrTree::kPaste), static_cast<UINT>(CParticleAttrTree::kReadDefaults)}) {
        SCOPED_TRACE(command);
        m_page.codes.clear();
        m_dialog->Tree().RunCommand(command);
        EXPECT_EQ(m_page.codes, std::vector<UINT>{static_cast<UINT>(EFFECTNOTIFY_CHANGED)});
    }
}
