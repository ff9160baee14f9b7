/*
 * Exercises the colour picking controls and their helpers by posting mouse input to them or
 * sending them messages. What a control reports goes to a recording parent dialog, and the tests
 * compare those records with the state the control holds or the pixels it draws. Posted input
 * takes effect when the message queue is pumped, so checks come after that. Several controls take
 * part in one exchange, as when a favourite is dragged from the grid to a swatch or a field opens
 * its slider. The placement test runs without any window.
 */
#include "ControlTestSupport.h"

#include "panels/AnimateBtn.h"
#include "panels/ColorBarCtrl.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorPalCtrl.h"
#include "panels/EditCtrl.h"
#include "panels/EditSliderWnd.h"
#include "panels/HistogramCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "panels/ImageListCtrl.h"
#include "panels/PieDialCtrl.h"
#include "panels/SkinSliderCtrl.h"
#include "panels/SliderBarCtrl.h"
#include "panels/VaryColorBar.h"
#include "paint/FillStyle.h"
#include "platform/Bitmap.h"
#include "platform/WindowCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace {

// Again an empty dialog: the controls are created in code, each with the id by which its
// notifications are looked up.
const char* kScript = R"(
9311 DIALOG 0, 0, 400, 300
STYLE WS_POPUP | WS_CAPTION
CAPTION "Pickers"
FONT 8, "Verdana"
BEGIN
END
)";

// The code of every notification of a control, in order.
class PickerRecorder : public CRecorderDialog {
public:
    PickerRecorder() : CRecorderDialog(9311) {}
    // Copies of the whole notification for fill changes of type 1, so that the sub code, the stop
    // index and the stop colour can be checked afterwards.
    std::vector<FillNotify> ramps;
    // Filled from NM_COLORTRACK and not from NM_COLORTRACKEND, so a plain click leaves one colour
    // here although it sends two notifications.
    std::vector<DWORD> tracked;
    // Takes the values of both the changing and the changed notification, so one click on a
    // channel slider leaves two entries.
    std::vector<int> channelValues;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // The code decides which larger structure lParam really points to, so it is checked before
        // each cast. The contents are copied here because the structure belongs to the sender, and
        // the message then goes on to the base class, which keeps its own list of events.
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h->code == NM_FILLCHANGE && reinterpret_cast<const FillNotify*>(lParam)->type == 1)
            ramps.push_back(*reinterpret_cast<const FillNotify*>(lParam));
        if (h->code == NM_COLORTRACK) tracked.push_back(reinterpret_cast<const NMCOLORPICK*>(lParam)->colour);
        if (h->code == NM_CHANNELCHANGING || h->code == NM_CHANNELCHANGED)
            channelValues.push_back(reinterpret_cast<const NMCHANNEL*>(lParam)->value);
        return CRecorderDialog::OnNotify(wParam, lParam, result);
    }
};

// The shipped pictures the grid's menu button and the swatches load.
void CopyDataPictures(const CTestFolder& folder)
{
    std::filesystem::create_directories(folder.Path() + "/Data");
    for (const char* name : {"IDB_EDIT_BTN_P.tga", "Texture_Edit.tga", "OpenFile.tga"})
        std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_RESOURCES) + "/Data/" + name, folder.Path() + "/Data/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

class PickersTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The pictures have to be in place before a test creates the controls that load them.
        CopyDataPictures(m_folder);
        LoadScript(kScript);
        ASSERT_TRUE(m_parent.Create(9311));
        m_parent.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        ControlTest::TearDown();
    }
    // A w by h picture of one colour. A test can recognise it by that colour or work out its
    // histogram by hand.
    static CArgbImage Solid(int w, int h, DWORD c)
    {
        CArgbImage image;
        image.Create(RECT{0, 0, w, h});
        std::fill(image.pixels, image.pixels + image.PixelCount(), c);
        return image;
    }
    PickerRecorder m_parent;
};

// Builds a gradient from position and colour pairs and puts each midpoint halfway. Two stops have
// one midpoint between them, so n stops fill n - 1 entries, and the one before stop i is stored at
// i - 1. The stops are kept in the order given, without sorting, so callers list them from left to
// right.
CGradient RampOf(std::initializer_list<std::pair<float, DWORD>> stops)
{
    CGradient g;
    g.count = static_cast<WORD>(stops.size());
    int i = 0;
    for (auto [pos, colour] : stops) {
        g.positions[i] = pos;
        g.colors[i] = colour;
        if (i > 0) g.midpoints[i - 1] = 0.5f;
        ++i;
    }
    return g;
}

}  // namespace

TEST_F(PickersTest, TheGridKeepsItsSelectionInRangeAndScrollsByRows)
{
    // Made with new and never deleted here, because the grid frees itself when its window is
    // destroyed. On the stack it would be freed twice.
    auto* grid = new CImageListCtrl;
    ASSERT_TRUE(grid->Create(WS_VISIBLE | ILS_TOOLTIPS, CRect(0, 0, 118, 78), &m_parent, 870));
    grid->SetImageSize(20, 20);
    // Fixed at five so that the rows can be counted: 30 items make 6 rows.
    grid->columns = 5;
    EXPECT_EQ(grid->GetCurSel(), -1);
    EXPECT_FALSE(grid->ScrollArrowsEnabled()) << "an empty grid has nothing to scroll";

    const CArgbImage cell = Solid(20, 20, 0xFFFF0000);
    grid->InsertPixels(-1, cell);
    EXPECT_EQ(grid->GetCurSel(), 0) << "the first item is selected";
    for (int i = 0; i < 29; ++i) grid->InsertPixels(-1, cell);
    // 30 items in 6 rows of 20 pixels, 60 pixels of picture area under the button row.
    EXPECT_EQ(grid->ScrollPos(), 120 - 60) << "appending scrolls to the end";
    EXPECT_TRUE(grid->ScrollArrowsEnabled());

    // An index past the end becomes the last item, 29, and a negative one becomes the first.
    // Setting a selection never leaves the filled grid without one.
    const struct { int asked, got; } sels[] = {{7, 7}, {70, 29}, {-5, 0}};
    for (const auto& s : sels) {
        grid->SetCurSel(s.asked);
        EXPECT_EQ(grid->GetCurSel(), s.got) << s.asked;
    }

    grid->ScrollTo(0);
    // The wheel distance sits in the high word of wParam, and -120 is one notch towards the user,
    // which moves the view down.
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid->ScrollPos(), 20) << "one notch, one row";
    // Ten more notches would lead to 220, but the last row ends at 120 and 60 pixels are visible,
    // so the position stops at 60.
    for (int i = 0; i < 10; ++i) grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid->ScrollPos(), 60) << "never space below the last row";

    grid->SetCurSel(29);
    // Cleared after the selection was set, so the single ILN_SELCHANGE below comes from the
    // removal.
    m_parent.events.clear();
    grid->RemoveImage(29);
    EXPECT_EQ(grid->GetCurSel(), 28) << "removing the selected last item selects the one before";
    EXPECT_EQ(m_parent.Notes(870), std::vector<UINT>{ILN_SELCHANGE});
    while (grid->GetCount() > 1) grid->RemoveImage(0);
    // The last item is taken out by itself to reach the empty grid, where the selection goes back
    // to -1.
    grid->RemoveImage(0);
    EXPECT_EQ(grid->GetCurSel(), -1);
    grid->DestroyWindow();  // frees itself
}

TEST_F(PickersTest, TheGridPassesOnlyItsOwnersCommandsAndOpensNoMenuOfItsOwn)
{
    auto* grid = new CImageListCtrl;
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 100, 60), &m_parent, 870));
    // The first four ids reach the parent unchanged as WM_COMMAND. The other three bring it a
    // single ILN_APPLY between them, so not every command is passed on.
    for (UINT id : {1722u, 1723u, 1542u, 1543u, 1738u, 1544u, 33007u}) grid->SendMessage(WM_COMMAND, id, 0);
    const std::vector<ControlEvent> expected = {{WM_COMMAND, 1722, 0}, {WM_COMMAND, 1723, 0}, {WM_COMMAND, 1542, 0},
                                                {WM_COMMAND, 1543, 0}, {WM_NOTIFY, 870, ILN_APPLY}};
    EXPECT_EQ(m_parent.events, expected);

    m_parent.events.clear();
    // Stands for a click on the grid's menu button. The grid turns it into ILN_EDIT for its parent
    // and leaves any menu to it, which is why no popup menu is recorded.
    NMHDR click{nullptr, CImageListCtrl::kMenuButtonId, BBN_CLICK};
    grid->SendMessage(WM_NOTIFY, CImageListCtrl::kMenuButtonId, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(m_parent.Notes(870), std::vector<UINT>{ILN_EDIT});
    EXPECT_TRUE(CModalScript::Records(ModalKind::PopupMenu).empty());
    grid->DestroyWindow();
}

TEST_F(PickersTest, AFavouriteDraggedOntoASwatchDropsThereAndNowhereElse)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_COLORONLY, CRect(200, 10, 240, 40), &m_parent, 801));
    CFillStyle start;
    start.type = CFillStyle::kColor;
    start.color = 0xFF000000;
    swatch.SetFill(start);
    auto* grid = new CImageListCtrl;
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 100, 60), &m_parent, 870));
    grid->SetImageSize(20, 20);
    grid->InsertPixels(-1, Solid(20, 20, 0xFF00FF00));
    CFillStyle favourite;
    favourite.type = CFillStyle::kColor;
    favourite.color = 0xFF00FF00;
    // The grid asks this callback for the fill to drag and gets a pointer, not a copy. The
    // favourite therefore has to stay alive for as long as drags are made.
    grid->dragSource = [&favourite](CImageListCtrl*) { return &favourite; };
    // All three points are in the grid's coordinates. The grid sits at the parent's origin, so
    // they are the parent's coordinates too, and (220, 25) falls within the swatch, which spans
    // 200 to 240 across and 10 to 40 down.
    const CPoint item(5, 25), overSwatch(220, 25), insideGrid(50, 50);

    struct Case {
        const char* name;
        CPoint release;
        bool rightCancel;
        DWORD expected;
    };
    // The drop that succeeds comes last because it changes the swatch for good. The first two
    // cases rely on the swatch still holding its black start colour.
    const Case cases[] = {{"released over the grid", insideGrid, false, 0xFF000000},
                          {"cancelled by a right press", overSwatch, true, 0xFF000000},
                          {"dropped on the swatch", overSwatch, false, 0xFF00FF00}};
    for (const Case& c : cases) {
        // The press is on the first item. A move within the grid, 25 pixels away, comes before the
        // one over the swatch, and the whole gesture is queued before Pump handles it.
        PostMouse(grid, WM_LBUTTONDOWN, item.x, item.y);
        PostMouse(grid, WM_MOUSEMOVE, 30, 25);
        PostMouse(grid, WM_MOUSEMOVE, overSwatch.x, overSwatch.y);
        if (c.rightCancel) PostMouse(grid, WM_RBUTTONDOWN, overSwatch.x, overSwatch.y, MK_RBUTTON);
        PostMouse(grid, WM_MOUSEMOVE, c.release.x, c.release.y);
        PostMouse(grid, WM_LBUTTONUP, c.release.x, c.release.y);
        Pump();
        EXPECT_EQ(swatch.GetFill().color, c.expected) << c.name;
        // However the drag ended, the mouse must be free again, or the next case would start with
        // a capture left over.
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.name;
    }
    // A ramp is refused by a colour-only swatch.
    CFillStyle ramp;
    ramp.type = CFillStyle::kGradient;
    ramp.SetGradient(CGradient());
    EXPECT_EQ(swatch.SendMessage(CIM_DROPFILL, 0, reinterpret_cast<LPARAM>(&ramp)), 0);
    grid->DestroyWindow();
}

TEST_F(PickersTest, TheFieldAndStripPickWhereClickedAndFollowADrag)
{
    CColorPalCtrl field;
    ASSERT_TRUE(field.Create(WS_VISIBLE, CRect(0, 0, 120, 90), &m_parent, 242));
    CColorBarCtrl strip;
    ASSERT_TRUE(strip.Create(WS_VISIBLE, CRect(130, 0, 142, 90), &m_parent, 249));
    Click(&field, 40, 40);
    Click(&strip, 5, 40);
    // A click is a whole gesture, so it reports both a tracked colour and the end of tracking.
    EXPECT_EQ(m_parent.Notes(242), (std::vector<UINT>{NM_COLORTRACK, NM_COLORTRACKEND}));
    EXPECT_EQ(m_parent.Notes(249), (std::vector<UINT>{NM_COLORTRACK, NM_COLORTRACKEND}));
    ASSERT_EQ(m_parent.tracked.size(), 2u) << "a click picks the colour under it";
    DWORD underField = 0, underStrip = 0;
    ASSERT_TRUE(field.ColourAt(40, 40, underField));
    ASSERT_TRUE(strip.ColourAt(40, underStrip));
    EXPECT_EQ(m_parent.tracked[0], underField);
    EXPECT_EQ(m_parent.tracked[1], underStrip);
    EXPECT_EQ(field.markerX, 40);
    EXPECT_EQ(field.markerY, 40);
    m_parent.tracked.clear();

    // "Saturation vs Value": the strip runs through the hues, red at both ends.
    strip.SetMode(kPalSaturationValue, 0xFFFF0000);
    // The width turns a row into an index: y * w is the first pixel of row y.
    const int w = strip.pixels.Width(), h = strip.pixels.Height();
    // Accepts any strong red with little green, so the ends need not be exactly 0xFFFF0000.
    auto red = [](DWORD c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 40; };
    EXPECT_TRUE(red(strip.pixels.pixels[0])) << std::hex << strip.pixels.pixels[0];
    EXPECT_TRUE(red(strip.pixels.pixels[(h - 1) * w])) << std::hex << strip.pixels.pixels[(h - 1) * w];
    // Rows close to both ends are included, since a mismatch between drawing and picking would
    // show there first.
    for (int y : {1, 20, 45, 70, 89}) {
        DWORD picked = 0;
        ASSERT_TRUE(strip.ColourAt(y, picked));
        EXPECT_EQ(picked, strip.pixels.pixels[y * w]) << "the hue drawn at " << y;
    }
    // The release is at the same point as the last move, so it adds no third colour: one comes
    // from the press at 10 and one from the move to 45.
    PostMouse(&strip, WM_LBUTTONDOWN, 5, 10);
    PostMouse(&strip, WM_MOUSEMOVE, 5, 45);
    PostMouse(&strip, WM_LBUTTONUP, 5, 45);
    Pump();
    ASSERT_EQ(m_parent.tracked.size(), 2u) << "the press, then the move";
    EXPECT_EQ(m_parent.tracked[0], strip.pixels.pixels[10 * w]);
    EXPECT_EQ(m_parent.tracked[1], strip.pixels.pixels[45 * w]);
}

TEST_F(PickersTest, RampStopsAreAddedBetweenTheirNeighbours)
{
    CVaryColorBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 216, 60), &m_parent, 366));
    // Ramp from x 8 to 208 (200 pixels); the add strip is y 44 to 52.
    bar.SetGradient(RampOf({{0.25f, 0xFF0000FF}, {0.75f, 0xFFFF0000}}));
    // A position p lies at x = 8 + 200 * p, so x 18 is 0.05, left of the first stop at 0.25. There
    // is no neighbour on that side to blend with, and the new stop takes the first stop's colour.
    Click(&bar, 18, 48);
    ASSERT_EQ(bar.stops.size(), 3u);
    EXPECT_EQ(bar.stops[0].colour, 0xFF0000FFu) << "left of the first: its colour, index 0";
    EXPECT_EQ(bar.selected, 0);
    ASSERT_GE(m_parent.ramps.size(), 2u);
    // One click sends two notifications: first that a stop was added, with its index, then that
    // the ramp was edited.
    EXPECT_EQ(m_parent.ramps[0].subCode, kRampStopAdded);
    EXPECT_EQ(m_parent.ramps[0].stopIndex, 0);
    EXPECT_EQ(m_parent.ramps[1].subCode, kRampEdited);
    // x 198 is position 0.95, right of the last stop, which is at 0.75 and has index 2 since the
    // first click.
    Click(&bar, 198, 48);
    ASSERT_EQ(bar.stops.size(), 4u);
    EXPECT_EQ(bar.stops[3].colour, 0xFFFF0000u) << "right of the last: appended with its colour";

    // 256 stops: nothing more is added, but the edit is still reported.
    CGradient full;
    full.count = 256;
    // The last stop is at 255 / 2550 = 0.1, which is x 28. A press at x 150 is therefore far from
    // every stop and is refused because the ramp is full, not because it hit one.
    for (int i = 0; i < 256; ++i) {
        full.positions[i] = i / 2550.0f;  // crowded at the left, so the right of the strip is free
        full.colors[i] = 0xFF000000u | static_cast<DWORD>(i);
        if (i) full.midpoints[i - 1] = 0.5f;
    }
    bar.SetGradient(full);
    bar.selected = -1;
    EXPECT_FALSE(bar.CanAddAt(CPoint(150, 50)));
    m_parent.ramps.clear();
    // Sent directly and without a release, so the result can be checked at once. The full ramp
    // stays at 256 stops and the press still brings one kRampEdited.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 51));
    EXPECT_EQ(bar.stops.size(), 256u);
    ASSERT_EQ(m_parent.ramps.size(), 1u);
    EXPECT_EQ(m_parent.ramps[0].subCode, kRampEdited);
}

TEST_F(PickersTest, DraggedStopsPushTheirNeighboursAndMidpointsStayBetween)
{
    CVaryColorBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 216, 60), &m_parent, 366));
    bar.SetGradient(RampOf({{0.0f, 0xFF000000}, {0.3f, 0xFF00FF00}, {0.5f, 0xFFFF0000}, {1.0f, 0xFFFFFFFF}}));
    // Drag stop 1 (x 68) to 0.8 (x 168).
    PostMouse(&bar, WM_LBUTTONDOWN, 68, 50);
    PostMouse(&bar, WM_MOUSEMOVE, 168, 50);
    PostMouse(&bar, WM_LBUTTONUP, 168, 50);
    Pump();
    EXPECT_FLOAT_EQ(bar.stops[1].pos, 0.8f);
    // Stop 2 was at 0.5 when stop 1 passed it. It is carried along to 0.8 and does not change
    // places, so an index keeps meaning the same stop during a drag.
    EXPECT_FLOAT_EQ(bar.stops[2].pos, 0.8f) << "the passed neighbour is stacked on it";
    EXPECT_FLOAT_EQ(bar.stops[3].pos, 1.0f);
    EXPECT_EQ(bar.stops[2].colour, 0xFFFF0000u) << "the order never changes";

    // The midpoint of stop 3 (between 0.8 and 1.0) cannot leave its stops.
    const int mx = bar.MidX(3);
    // Midpoints are taken hold of near the top of the bar, at y 5, and stops near the bottom, at
    // about y 50.
    PostMouse(&bar, WM_LBUTTONDOWN, mx, 5);
    PostMouse(&bar, WM_MOUSEMOVE, 10, 5);
    PostMouse(&bar, WM_LBUTTONUP, 10, 5);
    Pump();
    // The midpoint is stored as a fraction of the way between its two stops. A drag to x 10 aims
    // far left of stop 2, so it is held at 0, on that stop.
    EXPECT_FLOAT_EQ(bar.stops[3].mid, 0.0f);
    // Between coinciding stops 1 and 2 it does not move at all.
    const float before = bar.stops[2].mid;
    // The midpoints of stops 2 and 3 now both lie at x 168, so the one meant is selected by hand
    // before the press. Selections from kMidpointBase upwards stand for midpoints, smaller ones
    // for stops.
    bar.selected = CVaryColorBar::kMidpointBase + 2;
    PostMouse(&bar, WM_LBUTTONDOWN, bar.MidX(2), 5);
    PostMouse(&bar, WM_MOUSEMOVE, 200, 5);
    PostMouse(&bar, WM_LBUTTONUP, 200, 5);
    Pump();
    EXPECT_FLOAT_EQ(bar.stops[2].mid, before);
}

TEST_F(PickersTest, RemoveColorKeepsTwoStopsAndSelectsTheNewLast)
{
    CVaryColorBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 216, 60), &m_parent, 366));
    bar.SetGradient(RampOf({{0.0f, 0xFF000000}, {1.0f, 0xFFFFFFFF}}));
    bar.selected = 1;
    EXPECT_FALSE(bar.CanRemove());
    // The command itself refuses as well, so calling it while CanRemove is false leaves both stops
    // in place.
    bar.RunCommand(CVaryColorBar::kRemoveColorCmd);
    EXPECT_EQ(bar.stops.size(), 2u);

    bar.SetGradient(RampOf({{0.0f, 0xFF000000}, {0.5f, 0xFF808080}, {1.0f, 0xFFFFFFFF}}));
    bar.selected = 2;
    m_parent.ramps.clear();
    bar.RunCommand(CVaryColorBar::kRemoveColorCmd);
    EXPECT_EQ(bar.stops.size(), 2u);
    // The removed stop was the last, so its old index 2 no longer exists and the selection moves
    // to the new last stop, 1.
    EXPECT_EQ(bar.selected, 1);
    ASSERT_EQ(m_parent.ramps.size(), 1u);
    EXPECT_EQ(m_parent.ramps[0].subCode, kRampStopRemoved);
    // The notification describes the stop as it was before the removal, with its old index and
    // colour, since it can no longer be looked up in the bar.
    EXPECT_EQ(m_parent.ramps[0].stopIndex, 2);
    EXPECT_EQ(m_parent.ramps[0].stopColour, 0xFFFFFFFFu);
}

TEST_F(PickersTest, TheChannelSliderJumpsSendsAndFollowsColoursSilently)
{
    CSliderBarCtrl red;
    ASSERT_TRUE(red.Create(WS_VISIBLE | SBS_CHANNEL_RED, CRect(0, 0, 265, 16), &m_parent, 293));
    Pump();
    // Track from 5 to 260: one pixel per value.
    red.SetValue(100);
    // Lets the pending paint happen first, so that the count taken next includes it.
    Pump();
    const int painted = red.paintCount;
    red.SetValue(100);
    Pump();
    EXPECT_EQ(red.paintCount, painted) << "the shown value repaints nothing";
    // Setting the value from code tells the parent nothing. Only the user's own input does.
    EXPECT_TRUE(m_parent.events.empty());

    // With one pixel per value from x 5, a click at 205 gives 205 - 5 = 200. The thumb jumps there
    // at once, without a drag.
    Click(&red, 205, 12);
    EXPECT_EQ(red.GetValue(), 200);
    EXPECT_EQ(m_parent.Notes(293), (std::vector<UINT>{NM_CHANNELCHANGING, NM_CHANNELCHANGED}));
    EXPECT_EQ(m_parent.channelValues, (std::vector<int>{200, 200}));

    m_parent.events.clear();
    NMCOLORPICK set;
    set.hdr = {m_parent.m_hWnd, 343, NM_SETCOLOR};
    // The red slider takes its own byte from 0xAARRGGBB, here 0x40, and ignores the alpha of 0x80
    // and the other two channels.
    set.colour = 0x80402010;
    red.SendMessage(WM_NOTIFY, 343, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(red.GetValue(), 0x40);
    // If the slider answered a broadcast with a change of its own, the sender and the sliders
    // could go on setting each other.
    EXPECT_TRUE(m_parent.events.empty()) << "a colour broadcast moves it silently";
}

TEST_F(PickersTest, TheDialReadsAnglesCounterClockwiseAndKeepsItAtTheCentre)
{
    CPieDialCtrl dial;
    ASSERT_TRUE(dial.Create(WS_VISIBLE, CRect(0, 0, 41, 41), &m_parent, 1002));
    // The dial is 41 pixels wide, so its centre is (20, 20). Screen rows count downwards, so the
    // point above the centre, (20, 5), has to read as 90 and not 270.
    const struct { CPoint p; double degrees; } cases[] = {{{20, 5}, 90}, {{5, 20}, 180}, {{20, 35}, 270}, {{35, 20}, 0}};
    for (const auto& c : cases) {
        double a = -1;
        ASSERT_TRUE(dial.AngleAt(c.p, a));
        EXPECT_NEAR(a, c.degrees, 1e-3) << c.p.x << "," << c.p.y;
    }
    double below = 0;
    // One pixel below the axis at a distance of 15 is about -3.8 degrees, which must come out as
    // roughly 356.2, so that angles stay between 0 and 360.
    ASSERT_TRUE(dial.AngleAt(CPoint(35, 21), below));
    EXPECT_GT(below, 350) << "just below the positive x axis";

    dial.SetAngle(0);
    // GDI draws a whole ellipse when a pie starts and ends on the same point. The end is therefore
    // one pixel above the centre row, 19 and not 20.
    EXPECT_EQ(dial.EndPoint().y, 19) << "angle 0 draws a hairline, not a disc";
    dial.SetAngle(123);
    // The centre has no direction from itself, so there is no angle to read and the old one stays.
    Click(&dial, 20, 20);
    EXPECT_DOUBLE_EQ(dial.GetAngle(), 123) << "a press at the centre keeps the angle";
}

// What a window shows, as 0xAARRGGBB rows.
std::vector<DWORD> Shot(CWnd* wnd, int& w, int& h)
{
    // Takes over the captured handle and frees it on return. When the capture fails the result is
    // empty and w and h keep their old values, so callers have to check for an empty vector before
    // indexing.
    CBitmap shot;
    shot.Attach(CaptureWindowBitmap(wnd));
    BITMAP info;
    if (!shot.GetSafeHandle() || !shot.GetBitmap(&info)) return {};
    w = info.bmWidth;
    h = info.bmHeight;
    // One DWORD for each pixel without padding, so a pixel is found at y * w + x.
    std::vector<DWORD> px(static_cast<std::size_t>(w) * h);
    shot.GetBitmapBits(static_cast<DWORD>(px.size() * 4), px.data());
    return px;
}

TEST_F(PickersTest, TheSkinnedSliderTintsUpToTheThumbAndShowsTheDraggedThumbOnlyWithTheCapture)
{
    // The skin pictures have to be in the test folder before they are loaded here and before the
    // slider is created.
    std::filesystem::copy(std::string(VEXALOOM_SOURCE_RESOURCES) + "/Btn_Dat", m_folder.Path() + "/Btn_Dat");
    std::vector<DWORD> thumbPixels, draggedPixels;
    RECT skin{};
    ASSERT_TRUE(LoadBtnDatImage(CSkinSliderCtrl::kHorzThumb, thumbPixels, skin));
    ASSERT_TRUE(LoadBtnDatImage(CSkinSliderCtrl::kHorzThumbDragged, draggedPixels, skin));
    // The size is checked because the index 10 * 16 + 8 used below is the middle pixel of a
    // picture 16 wide and 21 high.
    ASSERT_EQ(skin.right - skin.left, 16);
    ASSERT_EQ(skin.bottom - skin.top, 21);

    CSkinSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, CRect(0, 0, 180, 32), &m_parent, 1005));
    slider.SetRange(0, 100);
    slider.SetPosRedraw(50);
    int w = 0, h = 0;
    // The picture is taken before ChannelRect is read, because the slider learns its channel while
    // it is being drawn.
    std::vector<DWORD> px = Shot(&slider, w, h);
    ASSERT_FALSE(px.empty());
    const CRect channel = slider.ChannelRect();
    ASSERT_FALSE(channel.IsRectEmpty()) << "the channel was drawn through the custom draw";
    CRect thumb;
    slider.SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&thumb)));
    const int centre = (thumb.left + thumb.right) / 2;

    // The groove is five opaque rows: tinted before the thumb's centre, the plain picture after.
    const DWORD fill = 0xFF000000u | 0x0A0AC8u;
    // Counts the rows of column x that have exactly the tint colour. It refers to px and does not
    // copy it, so after a new shot is stored there it reads the new picture.
    auto tinted = [&](int x) {
        int n = 0;
        for (int y = 0; y < h; ++y) n += px[static_cast<std::size_t>(y) * w + x] == fill;
        return n;
    };
    EXPECT_EQ(tinted(channel.left + 6), 5);
    // The thumb is 16 pixels wide, so 10 pixels to either side of its centre is just clear of it.
    // The 6 pixels at the channel's ends keep away from its edges in the same way.
    EXPECT_EQ(tinted(centre - 10), 5);
    EXPECT_EQ(tinted(centre + 10), 0);
    EXPECT_EQ(tinted(channel.right - 6), 0);

    // The skin picture is centred in the rectangle the control reports, which may be larger, so
    // the offset is worked out before the middle pixel is read.
    auto thumbCentre = [&](const std::vector<DWORD>& shot) {
        const int left = thumb.left + (thumb.Width() - 16) / 2, top = thumb.top + (thumb.Height() - 21) / 2;
        return shot[static_cast<std::size_t>(top + 10) * w + left + 8];
    };
    EXPECT_EQ(thumbCentre(px), thumbPixels[10 * 16 + 8]);
    // Holding the capture is enough to show the dragged picture. The position stays at 50, so the
    // thumb rectangle read earlier is still right.
    slider.SetCapture();
    EXPECT_EQ(thumbCentre(Shot(&slider, w, h)), draggedPixels[10 * 16 + 8]) << "dragged while it holds the capture";
    ::ReleaseCapture();
    EXPECT_EQ(thumbCentre(Shot(&slider, w, h)), thumbPixels[10 * 16 + 8]);

    // Moving the thumb moves the tint's end with it.
    slider.SetPosRedraw(90);
    px = Shot(&slider, w, h);
    // centre is still the middle for position 50. The column 10 pixels beyond it had no tint then
    // and has all five rows now.
    EXPECT_EQ(tinted(centre + 10), 5);
}

TEST_F(PickersTest, AnimatedButtonTogglesOnAClickInsideAndTellsTheParentOnce)
{
    // This test needs a dialog of its own, because the button has to come from a template: the
    // class name in the script must be enough to produce the object.
    LoadScript(R"(
9312 DIALOG 0, 0, 100, 60
STYLE WS_POPUP | WS_CAPTION
CAPTION "Toggle"
FONT 8, "Verdana"
BEGIN
    CONTROL "", 1006, "AnimateBtnClass", BS_PUSHBUTTON | WS_TABSTOP, 7, 7, 20, 20
END
)");
    CRecorderDialog parent(9312);
    ASSERT_TRUE(parent.Create(9312));
    parent.ShowWindow(SW_SHOW);
    Pump();
    auto* button = dynamic_cast<CAnimateBtn*>(parent.GetDlgItem(1006));
    ASSERT_NE(button, nullptr) << "the class makes its own object";
    // The script asks for BS_PUSHBUTTON, yet the button ends up owner drawn, so the class changes
    // its style when it is created.
    EXPECT_EQ(button->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(button->GetToggled(), 1);

    Click(button, 10, 10);
    EXPECT_EQ(button->GetToggled(), 0);
    EXPECT_EQ(parent.Notes(1006), std::vector<UINT>{ABN_TOGGLE});
    // Pressed inside, released outside: no click.
    PostMouse(button, WM_LBUTTONDOWN, 10, 10);
    // The release is outside the button and carries no button flag. The state and the number of
    // notifications stay as the first click left them.
    PostMouse(button, WM_LBUTTONUP, 40, 10, 0);
    Pump();
    EXPECT_EQ(button->GetToggled(), 0);
    EXPECT_EQ(parent.Notes(1006).size(), 1u);
    parent.DestroyWindow();
}

TEST_F(PickersTest, TheHistogramDrawsGreyLevelBars)
{
    CHistogramCtrl histogram;
    ASSERT_TRUE(histogram.Create(WS_VISIBLE, CRect(0, 0, 268, 50), &m_parent, 1044));
    CArgbImage bars;
    EXPECT_FALSE(histogram.RenderBars(50, bars)) << "nothing before an image";

    // The picture is 256 pixels wide, one column for each grey level. The height of a bar is the
    // number of black pixels in its column.
    auto column = [&bars](int x) {
        int n = 0;
        for (int y = 0; y < bars.Height(); ++y) n += bars.pixels[y * 256 + x] == 0xFF000000u;
        return n;
    };
    histogram.SetImage(Solid(4, 4, 0xFF6432C8));
    ASSERT_TRUE(histogram.RenderBars(50, bars));
    // Grey is weighed 30, 59 and 11 for red, green and blue: (3000 + 2950 + 2200) / 100 = 81. All
    // 16 pixels share this level, so its bar has the full height and the next one is empty.
    const int level = (30 * 0x64 + 59 * 0x32 + 11 * 0xC8) / 100;
    EXPECT_EQ(column(level), 50);
    EXPECT_EQ(column(level + 1), 0);

    CArgbImage halves = Solid(4, 4, 0xFF000000);
    // Eight black and eight white pixels. Both levels are equally frequent, so both bars are full:
    // heights follow the largest count, not the total.
    std::fill(halves.pixels + 8, halves.pixels + 16, 0xFFFFFFFFu);
    histogram.SetImage(halves);
    ASSERT_TRUE(histogram.RenderBars(50, bars));
    EXPECT_EQ(column(0), 50);
    EXPECT_EQ(column(255), 50);
    std::fill(halves.pixels + 4, halves.pixels + 8, 0xFFFFFFFFu);  // 4 black, 12 white
    histogram.SetImage(halves);
    // A height of 48 divides evenly: 12 white pixels are the largest count and fill it, and 4
    // black ones give 48 * 4 / 12 = 16.
    ASSERT_TRUE(histogram.RenderBars(48, bars));
    EXPECT_EQ(column(255), 48);
    EXPECT_EQ(column(0), 16);
}

TEST(EditSliderPlacement, ThePopupStaysOnTheScreen)
{
    const SIZE popup{126, 20}, screen{1280, 1024};
    // The popup is shifted left so that its slider's position for the value lies under the point:
    // at 50 of 100 that is half of 126, or 63. The last two rows sit so near the ends of the
    // integer range that adding 126 or taking away 63 would overflow 32 bits.
    const struct { const char* name; double v; POINT at; POINT expected; } cases[] = {
        {"the value's position under the point", 50, {600, 300}, {600 - 63, 300}},
        {"near the right edge it moves left", 0, {1250, 300}, {1280 - 126, 300}},
        {"near the left edge it starts at 10", 100, {40, 300}, {10, 300}},
        {"near the bottom it stays 30 above it", 0, {600, 1000}, {600, 1024 - 20 - 30}},
        {"a pointer at the largest coordinates comes onto the screen", 0, {INT32_MAX - 80, INT32_MAX - 80},
         {1280 - 126, 1024 - 20 - 30}},
        {"and one at the smallest", 50, {INT32_MIN + 10, 300}, {10, 300}},
    };
    for (const auto& c : cases) {
        const POINT p = CEditSliderWnd::Placement(c.v, 0, 100, c.at, popup, screen);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
    // With equal ends the value's share of the range would be a division by zero, so the position
    // counts as 0 and the popup starts at the point itself.
    const POINT flat = CEditSliderWnd::Placement(5, 5, 5, {600, 300}, popup, screen);
    EXPECT_EQ(flat.x, 600) << "no range: at the point, position 0";
}

TEST_F(PickersTest, TheDropDownButtonOpensTheSliderWhoseDragStaysAfterItCloses)
{
    CEditCtrl field;
    ASSERT_TRUE(field.Create(WS_VISIBLE | ECS_BUTTONS, CRect(10, 10, 110, 30), &m_parent, 937));
    field.SetRange(0, 200);
    field.SetValue(20);
    ModalAnswer outside;
    outside.result = IDCANCEL;  // a click outside closes it
    int position = -1;
    // Runs while the popup is open and plays the user: it reads where the slider starts, moves it
    // to 750 and sends the popup the slider's notification, so that the field follows.
    outside.act = [&position](CWnd* popup) {
        auto* slider = dynamic_cast<CSliderCtrlBar*>(popup->GetDlgItem(CEditSliderWnd::kSliderId));
        position = slider->GetPos();
        slider->SetPos(750);
        NMHDR drag{slider->m_hWnd, CEditSliderWnd::kSliderId, 21};
        popup->SendMessage(WM_NOTIFY, CEditSliderWnd::kSliderId, reinterpret_cast<LPARAM>(&drag));
    };
    // Queued before the press, because the popup opens and closes within the SendMessage below.
    CModalScript::Push(ModalKind::Dialog, outside);
    NMHDR press{field.m_button1.m_hWnd, 2, ABN_PRESSED};
    field.SendMessage(WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&press));
    ASSERT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 1u);
    EXPECT_EQ(CModalScript::Records(ModalKind::Dialog)[0].flags, CEditSliderWnd::kTemplateId);
    // The slider runs from 0 to 1000 over the field's range: 20 of 200 is position 100, and
    // position 750 comes back as 150.
    EXPECT_EQ(position, 100) << "the slider starts at the field's value";
    // The popup was closed with IDCANCEL, yet the value is not put back, because the field had
    // already taken it during the drag.
    EXPECT_DOUBLE_EQ(field.GetValue(), 150.0) << "the dragged value stays";
    // One change is reported, for the drag. Setting the range and the first value from code, and
    // closing the popup, report none.
    EXPECT_EQ(m_parent.Codes(937), std::vector<UINT>{CCN_CHANGE});
}
