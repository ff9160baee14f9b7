/*
 * Drives the option pages as a user would, by setting controls and then calling the page's
 * handlers directly, and checks the fields, the scene and the undo list. The fixture gives the
 * tests a parent panel, the shipped pictures and an empty scene. Where an object is selected, an
 * edit on the page goes through to it and is recorded as a before and an after entry. Scene, undo
 * list and the shape page's radius are shared by the whole program, so tests must start from a
 * known state.
 */
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/Scene.h"
#include "model/Star.h"
#include "panels/EditCtrl.h"
#include "panels/StarPage.h"
#include "tools/BrushOptionsPage.h"
#include "platform/Messages.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"
#include "tools/CurveToolDlg.h"
#include "tools/EllipseToolDlg.h"
#include "tools/ShapeToolDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <filesystem>
#include <memory>

namespace {

// Reads the control's own style bit. The panel is created without WS_VISIBLE, so a test that also
// asked the parents would report these controls as hidden.
bool Shown(CWnd* window)
{
    return (window->GetStyle() & WS_VISIBLE) != 0;
}

// Pages are locals of the test bodies, so they are gone before TearDown destroys the panel they
// sit on.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pages' pictures are shipped files of the program's folder.
        for (const char* folder : {"Data", "cursors", "bitmaps"})
            std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/" + folder, m_folder.File(folder),
                                  std::filesystem::copy_options::recursive);
        ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 400, 400, nullptr, 0));
        // The tests compare absolute undo counts and object indexes, so whatever an earlier test
        // left must go first.
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
    }
    void TearDown() override
    {
        GetScene().DeleteAllObjects();
        m_panel.DestroyWindow();
        // Comes last, so that messages posted while the window was being destroyed do not reach
        // the next test.
        ResetMessageQueue();
    }
    // Gives null when the id is missing or belongs to another kind of control. The tests use the
    // result unchecked, so the id must name an edit field of a created page.
    CEditCtrl* Edit(CWnd& page, UINT id) { return dynamic_cast<CEditCtrl*>(page.GetDlgItem(static_cast<int>(id))); }

    CTestFolder m_folder;
    CWnd m_panel;
};

}  // namespace

TEST_F(PageTest, EllipsePageMendsItsAnglesAndMakesCircles)
{
    CEllipseToolDlg page;
    ASSERT_TRUE(page.Create(CEllipseToolDlg::kTemplateId, &m_panel));
    // A start above the end is replaced by 360 minus itself: 300 becomes 60 and 200 becomes 160.
    // Equal angles would leave no arc, so the end moves on one degree, from 120 to 121. A pair in
    // order stays as it is.
    const struct {
        float start, end, wantStart, wantEnd;
    } cases[] = {{300, 100, 60, 100}, {120, 120, 120, 121}, {200, 100, 160, 100}, {10, 350, 10, 350}};
    for (const auto& c : cases) {
        page.SetAngles(c.start, c.end);
        page.OnEllipseChanged();
        float start = 0, end = 0;
        page.GetAngles(start, end);
        EXPECT_FLOAT_EQ(start, c.wantStart) << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(end, c.wantEnd) << c.start << " " << c.end;
    }

    Edit(page, CEllipseToolDlg::kWidthId)->SetValue(100);
    Edit(page, CEllipseToolDlg::kHeightId)->SetValue(51);
    // CheckDlgButton sets the mark without sending a click, so the handler has to be called by
    // hand.
    page.CheckDlgButton(static_cast<int>(CEllipseToolDlg::kCircleId), BST_CHECKED);
    page.OnCircle();
    // Both sides take the mean in whole numbers: (100 + 51) / 2 is 75. The members and the edit
    // field must agree afterwards.
    EXPECT_EQ(page.m_width, 75);
    EXPECT_EQ(page.m_height, 75);
    EXPECT_EQ(Edit(page, CEllipseToolDlg::kWidthId)->GetValue(), 75.0);
    EXPECT_EQ(page.GetCircle(), 1);
}

TEST_F(PageTest, EllipsePageEditsTheSelectedEllipseAsOneUndoPair)
{
    auto owned = std::make_unique<CEllipse>();
    // The scene takes ownership in AddObject, so the test keeps a plain pointer for later checks.
    CEllipse* ellipse = owned.get();
    const RECT r{0, 0, 40, 20};
    ellipse->BuildPath(&r);
    GetScene().AddObject(std::move(owned));
    ellipse->SetSelected(1);

    CEllipseToolDlg page;
    ASSERT_TRUE(page.Create(CEllipseToolDlg::kTemplateId, &m_panel));
    // The page shows the selected ellipse.
    page.OnSceneChanged();
    EXPECT_EQ(page.m_width, 40);
    EXPECT_EQ(page.m_height, 20);

    page.SetAngles(0.0f, 180.0f);
    page.OnEllipseChanged();
    EXPECT_FLOAT_EQ(ellipse->endAngle, 180.0f);
    // One before/after pair, which one Undo takes back.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_FALSE(GetComandManager().CanUndo());
    // Undo may put a new object in the scene, so the ellipse is fetched again by index and the old
    // pointer is not used. 360 is the end angle it had before the edit.
    EXPECT_FLOAT_EQ(dynamic_cast<CEllipse*>(GetScene().GetObjectAt(0))->endAngle, 360.0f);
}

TEST_F(PageTest, ShapePageShowsTheRadiusForShapesSixAndSevenAndStoresItOnEnter)
{
    CShapeToolDlg page;
    // Set before Create, because creating the page is what turns the member into a checked button.
    page.m_shape = 2;
    ASSERT_TRUE(page.Create(CShapeToolDlg::kTemplateId, &m_panel));
    CWnd* radius = page.GetDlgItem(static_cast<int>(CShapeToolDlg::kRadiusId));
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(CShapeToolDlg::kFirstShapeId) + 2), BST_CHECKED);
    for (int shape = 0; shape < CShapeToolDlg::kShapeCount; ++shape) {
        // The shape buttons have consecutive ids, so the page gets the shape as the distance from
        // the first id.
        page.OnShape(CShapeToolDlg::kFirstShapeId + static_cast<UINT>(shape));
        EXPECT_EQ(page.m_shape, shape);
        EXPECT_EQ(Shown(radius), shape == 6 || shape == 7) << shape;
    }
    // The loop ends with the last shape chosen, and the label is read in that state.
    EXPECT_EQ(page.GetDlgItem(static_cast<int>(CShapeToolDlg::kRadiusLabelId))->GetWindowText(), "Width");

    CShapeToolDlg::s_radius = 8;
    Edit(page, CShapeToolDlg::kRadiusId)->SetValue(20);
    EXPECT_EQ(CShapeToolDlg::s_radius, 8);  // typed, not yet stored
    page.OnOK();
    EXPECT_EQ(CShapeToolDlg::s_radius, 20);
    // The radius is static and outlives the page, so it goes back to 8 for the tests that follow.
    CShapeToolDlg::s_radius = 8;
}

// The picture buttons of the option pages show their shipped pictures, never the stand-in words
// of a program folder without them: the shape page's eight shapes and the brush page's shapes.
TEST_F(PageTest, PictureButtonsShowTheirShippedPictures)
{
    CShapeToolDlg shapes;
    ASSERT_TRUE(shapes.Create(CShapeToolDlg::kTemplateId, &m_panel));
    CBrushOptionsPage brush(1165);
    ASSERT_TRUE(brush.Create(1165, &m_panel));
    // Ids are looked up inside their own page, so the list pairs each id with the page that holds
    // it.
    std::vector<std::pair<CWnd*, UINT>> buttons;
    for (int i = 0; i < CShapeToolDlg::kShapeCount; ++i)
        buttons.emplace_back(&shapes, CShapeToolDlg::kFirstShapeId + static_cast<UINT>(i));
    buttons.emplace_back(&brush, CBrushOptionsPage::kRoundShapeId);
    buttons.emplace_back(&brush, CBrushOptionsPage::kSquareShapeId);
    for (const auto& [page, id] : buttons) {
        CWnd* button = page->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetWindowText(), "") << id;
        // The icon belongs to the Qt widget behind the window. The cast gives null if that widget
        // is not a button.
        auto* widget = qobject_cast<QAbstractButton*>(button->Impl()->outer.data());
        ASSERT_NE(widget, nullptr) << id;
        EXPECT_FALSE(widget->icon().isNull()) << id;
    }
    brush.DestroyWindow();
    shapes.DestroyWindow();
}

TEST_F(PageTest, CurvePageHidesTheWidthForClosedCurvesAndModifyModes)
{
    CCurveToolDlg page;
    // With the curve open and pen mode 0 the width starts out visible. Below, one switch at a time
    // leaves that state and returns to it, so either one alone must hide the field.
    page.m_closed = 0;
    ASSERT_TRUE(page.Create(CCurveToolDlg::kTemplateId, &m_panel));
    CWnd* width = page.GetDlgItem(static_cast<int>(CCurveToolDlg::kLineWidthId));
    ASSERT_NE(width, nullptr);
    EXPECT_TRUE(Shown(width));
    page.SetClosed(1);
    EXPECT_FALSE(Shown(width));
    page.SetClosed(0);
    EXPECT_TRUE(Shown(width));
    page.SetPenMode(1);
    EXPECT_FALSE(Shown(width));
    page.SetPenMode(0);
    EXPECT_TRUE(Shown(width));

    // The hidden save names only a shape file by its index.
    EXPECT_EQ(CCurveToolDlg::ParseShapeIndex("0"), 0);
    EXPECT_EQ(CCurveToolDlg::ParseShapeIndex("17"), 17);
    // 17 is the last index taken. The text must be the plain number: "1a" is refused although it
    // starts with a digit, and "007" although its value is in range.
    for (const char* bad : {"18", "", "-1", "../x", "1a", "007"})
        EXPECT_EQ(CCurveToolDlg::ParseShapeIndex(bad), -1) << bad;
}

TEST_F(PageTest, StarPageFollowsStarsAndEditsTheSelectedOne)
{
    auto ellipse = std::make_unique<CEllipse>();
    const RECT r{0, 0, 40, 20};
    ellipse->BuildPath(&r);
    CEllipse* ellipsePtr = ellipse.get();
    GetScene().AddObject(std::move(ellipse));
    ellipsePtr->SetSelected(1);

    CStarPage page;
    ASSERT_TRUE(page.Create(CStarPage::kTemplateId, &m_panel));
    page.SetEdgeCount(7);
    // With an ellipse selected an edit changes no object and records nothing.
    page.OnFieldChanged();
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);

    // The fields keep their ranges.
    Edit(page, CStarPage::kEdgeCountId)->SetValue(2);
    // The limits apply as soon as the value is set, before any change handler runs: 2 is raised to
    // 3 and 40 is lowered to 36.
    EXPECT_EQ(page.GetEdgeCount(), 3);
    Edit(page, CStarPage::kEdgeCountId)->SetValue(40);
    EXPECT_EQ(page.GetEdgeCount(), 36);

    auto owned = std::make_unique<CStar>();
    CStar* star = owned.get();
    star->SetRadius(30.0f);
    star->SetShape(0.5f, 9, 0.2f, 45.0f, 1);
    GetScene().AddObject(std::move(owned));
    // The ellipse must lose its selection first, so that the star is the one selected object.
    GetScene().SelectNone();
    star->SetSelected(1);
    page.OnObjectChanged(star);
    EXPECT_EQ(page.GetEdgeCount(), 9);
    EXPECT_FLOAT_EQ(page.GetRatio(), 0.5f);
    EXPECT_FLOAT_EQ(page.GetDirection(), 45.0f);
    // A non-star keeps the page as it was.
    page.OnObjectChanged(ellipsePtr);
    EXPECT_EQ(page.GetEdgeCount(), 9);

    Edit(page, CStarPage::kEdgeCountId)->SetValue(6);
    page.OnFieldChanged();
    EXPECT_EQ(star->points, 6);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_FALSE(GetComandManager().CanUndo());
    // The star was added after the ellipse, so it stands at index 1. Undo has to bring back the 9
    // points it had before the edit.
    EXPECT_EQ(dynamic_cast<CStar*>(GetScene().GetObjectAt(1))->points, 9);
}
