/*
 * Drives the plain slider bar, the captioned slider with its number field and the shadow eye
 * control through posted mouse and key messages. The controls are created on a recorder dialog,
 * which keeps the notifications they send, so a test can check the value, the thumb position and
 * the order of codes together. Posted messages take effect only when Pump runs, so it has to come
 * before each check that depends on them. The data exchange tests go through the same parent,
 * since the DDX functions are given only a control id and find the control in the dialog.
 */
#include "ControlTestSupport.h"

#include "panels/ShadowEyeCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/DC.h"
#include "platform/WndImpl.h"

#include <QImage>
#include <QWidget>

#include <cmath>
#include <string>

namespace {

const char* kScript = R"(
9303 DIALOG 0, 0, 300, 200
STYLE WS_POPUP | WS_CAPTION
CAPTION "Sliders"
FONT 8, "Verdana"
BEGIN
END
)";

class SliderTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        LoadScript(kScript);
        ASSERT_TRUE(m_parent.Create(9303));
        m_parent.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        ControlTest::TearDown();
    }
    CRecorderDialog m_parent{9303};
};

// Keeps only the WM_NOTIFY events of one control, in the order of arrival, so a comparison with a
// list checks the sequence as well as the number.
std::vector<UINT> Notes(const CRecorderDialog& d, int id)
{
    std::vector<UINT> out;
    for (const ControlEvent& e : d.events)
        if (e.id == id && e.message == WM_NOTIFY) out.push_back(e.code);
    return out;
}

}  // namespace

TEST_F(SliderTest, TheBarMapsItsRangeOntoTheTrackAndDragsStopAtTheEnds)
{
    CSliderCtrlBar bar;
    // The bar is 112 pixels wide, which leaves a track from 6 to 106. With a range of 0 to 100 one
    // pixel is one unit, so position 50 puts the thumb at 56, and its rectangle reaches 7 pixels
    // to either side.
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 122, 26), &m_parent, 501));
    bar.SetRange(0, 100);
    bar.SetPos(50);
    EXPECT_EQ(bar.m_trackLeft, 6);
    EXPECT_EQ(bar.m_trackRight, 106);
    EXPECT_EQ(bar.m_thumbPos, 56);
    EXPECT_EQ(CRect(bar.GetThumbRect()), CRect(49, 7, 63, 15));

    // The press has to lie inside the thumb, 49 to 63 across and 7 to 15 down, to start a drag and
    // not a jump.
    PostMouse(&bar, WM_LBUTTONDOWN, 56, 11);
    PostMouse(&bar, WM_MOUSEMOVE, 500, 11);
    Pump();
    EXPECT_EQ(bar.GetPos(), 100);
    // The button is still down, so this continues the same drag from the far right to beyond the
    // left end.
    PostMouse(&bar, WM_MOUSEMOVE, -50, 11);
    Pump();
    EXPECT_EQ(bar.GetPos(), 0);
    PostMouse(&bar, WM_LBUTTONUP, -50, 11);
    Pump();
    // Two moves give two drag codes. The release comes at the place of the last move and adds only
    // its own code.
    EXPECT_EQ(Notes(m_parent, 501), (std::vector<UINT>{SLN_DRAG, SLN_DRAG, SLN_RELEASE}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_GT(clip.right - clip.left, 200) << "the clipping ends with the drag";
}

TEST_F(SliderTest, TheBarKeepsItsValueInsideItsRange)
{
    CSliderCtrlBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 122, 26), &m_parent, 501));
    // Equal bounds would make a range of length zero, so the maximum is raised by one, to 5 .. 6.
    bar.SetRange(5, 5);
    int lo = 0, hi = 0;
    bar.GetRange(&lo, &hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 6);
    // 9 is above the widened maximum and is clamped to 6, which is the right end of the track at
    // 106.
    bar.SetPos(9);
    EXPECT_EQ(bar.GetPos(), 6);
    EXPECT_EQ(bar.m_thumbPos, 106);
    bar.SetPos(-3);
    EXPECT_EQ(bar.GetPos(), 5);
    int read = 0;
    // With wParam 1 the message writes the position through the pointer in lParam.
    bar.SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read, 5);
    EXPECT_EQ(bar.SendMessage(SLM_VALUE, 7, 0), 1);
}

// Hosts that apply only complete changes (the eye and light dialog, the decoration panel) must
// see a jump too, or the bar would show a value that the object never got.
TEST_F(SliderTest, AClickBesideTheThumbJumpsThereAsOneWholeChange)
{
    CSliderCtrlBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 122, 26), &m_parent, 501));
    bar.SetRange(0, 100);
    // Pixel 81 is 75 past the track's left end at 6, so the value becomes 75. The point is above
    // the thumb's top edge at 7 and still counts as a press on the bar.
    Click(&bar, 81, 3);
    EXPECT_EQ(bar.GetPos(), 75);
    EXPECT_EQ(Notes(m_parent, 501), (std::vector<UINT>{SLN_DRAG, SLN_RELEASE}));
}

TEST_F(SliderTest, PopupModeFollowsRelativeMovesAndClosesItsParent)
{
    CSliderCtrlBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_POPUPMODE, CRect(10, 10, 122, 26), &m_parent, 501));
    bar.SetRange(0, 100);
    // In this mode the capture is taken during creation, without a press, so the moves below need
    // no button down first.
    EXPECT_EQ(CWnd::GetCapture(), &bar);
    const int start = bar.m_thumbPos;
    PostMouse(&bar, WM_MOUSEMOVE, 90, 40);  // only recorded
    // The distance counts from the recorded point: 100 - 90 moves the thumb by 10, wherever the
    // pointer stands in relation to it. The height of the pointer plays no part.
    PostMouse(&bar, WM_MOUSEMOVE, 100, 3);
    Pump();
    EXPECT_EQ(bar.m_thumbPos, start + 10);
    PostMouse(&bar, WM_LBUTTONUP, 100, 3);
    Pump();
    EXPECT_EQ(Notes(m_parent, 501), (std::vector<UINT>{SLN_DRAG, SLN_RELEASE}));
    // The release also sends the parent a cancel command, which is how the popup around the slider
    // gets closed.
    EXPECT_EQ(m_parent.Codes(IDCANCEL), (std::vector<UINT>{0}));
}

TEST_F(SliderTest, SlidersNoWiderThanTheirThumbStayAtTheMinimum)
{
    // With the 6 pixel margins of the wider bars, a width of 12 leaves a track of length zero and
    // 10 a negative one. Mapping a pixel to a value must not divide by that length.
    for (int width : {10, 12}) {
        SCOPED_TRACE(width);
        CSliderCtrlBar bar;
        ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 10 + width, 26), &m_parent, 501));
        bar.SetRange(20, 80);
        bar.SetPos(20);
        Click(&bar, width - 1, 3);
        // The press is aimed at wherever the thumb is, so the drag is tried as well as the click
        // beside it.
        PostMouse(&bar, WM_LBUTTONDOWN, bar.m_thumbPos, 11);
        PostMouse(&bar, WM_MOUSEMOVE, width + 30, 11);
        PostMouse(&bar, WM_LBUTTONUP, width + 30, 11);
        Pump();
        EXPECT_EQ(bar.GetPos(), 20);

        CSliderCtrlEdit row;
        ASSERT_TRUE(row.Create("", WS_VISIBLE, CRect(10, 40, 10 + width, 80), &m_parent, 502));
        Click(&row, width - 1, 38);
        PostMouse(&row, WM_LBUTTONDOWN, static_cast<int>(row.m_thumbPos), 35);
        PostMouse(&row, WM_MOUSEMOVE, width + 30, 35);
        PostMouse(&row, WM_LBUTTONUP, width + 30, 35);
        Pump();
        // The captioned slider keeps its default range of -100 to 100 here, so its minimum is
        // -100.
        EXPECT_EQ(row.GetPos(), -100.0f);
        // The position is a float, and zero divided by a zero track length would give NaN instead
        // of a crash, so it is checked by name.
        EXPECT_FALSE(std::isnan(row.GetPos()));
    }
}

TEST_F(SliderTest, TheCaptionedSliderStartsCentredAndSplitsItsUnit)
{
    CSliderCtrlEdit plain, unit;
    // At 212 pixels the track runs from 6 to 206, 200 pixels for the 200 units of the default
    // range, which puts the value 0 at 106.
    ASSERT_TRUE(plain.Create("Degree", WS_VISIBLE, CRect(10, 10, 222, 50), &m_parent, 601));
    ASSERT_TRUE(unit.Create("Degree|%", WS_VISIBLE, CRect(10, 60, 222, 100), &m_parent, 602));
    EXPECT_EQ(unit.m_minimum, -100.0f);
    EXPECT_EQ(unit.m_maximum, 100.0f);
    EXPECT_EQ(unit.GetPos(), 0.0f);
    EXPECT_EQ(unit.m_thumbPos, 106.0f);
    double lo = 0, hi = 0;
    // The number field must have the same limits as the strip, or typing could set a value that
    // the strip cannot show.
    unit.m_field.GetRange(&lo, &hi);
    EXPECT_EQ(lo, -100);
    EXPECT_EQ(hi, 100);

    std::string label, unitText;
    // The part after the bar character is the unit. It is drawn to the right of the field, so the
    // field has to give way for it.
    unit.SplitCaption(&label, &unitText);
    EXPECT_EQ(label, "Degree");
    EXPECT_EQ(unitText, "%");
    CRect a, b;
    plain.m_field.GetWindowRect(&a);
    unit.m_field.GetWindowRect(&b);
    CClientDC dc(&unit);
    // The text must be measured in the control's own caption font, as the width of the unit
    // decides how far the field is shifted: the text width plus a gap of 3.
    dc.SelectObject(&unit.m_captionFont);
    EXPECT_EQ(a.left - b.left, dc.GetTextExtent("%").cx + 3);
    EXPECT_EQ(b.Width(), 47);

    unit.SetRange(5, 5);
    EXPECT_EQ(unit.m_maximum, 6.0f);
}

TEST_F(SliderTest, DraggingTheStripFeedsTheFieldAndTypingMovesTheStrip)
{
    CSliderCtrlEdit row;
    ASSERT_TRUE(row.Create("Size|P", WS_VISIBLE, CRect(10, 10, 222, 50), &m_parent, 601));
    // 106 is the thumb's place for the value 0. The move to 156 is 50 pixels and so 50 units, and
    // 206 is the right end, 100.
    PostMouse(&row, WM_LBUTTONDOWN, 106, 35);
    PostMouse(&row, WM_MOUSEMOVE, 156, 35);
    Pump();
    EXPECT_EQ(row.m_field.m_edit.GetWindowText(), "50");
    PostMouse(&row, WM_MOUSEMOVE, 206, 35);
    Pump();
    EXPECT_EQ(row.m_field.m_edit.GetWindowText(), "100");
    PostMouse(&row, WM_LBUTTONUP, 206, 35);
    Pump();
    // One begin and one end enclose the whole drag, with one change for each of the two moves.
    EXPECT_EQ(m_parent.Codes(601), (std::vector<UINT>{CCN_BEGINCHANGE, CCN_CHANGE, CCN_CHANGE, CCN_ENDCHANGE}));

    m_parent.events.clear();
    row.m_field.m_edit.SetFocus();
    // The three backspaces remove the "100" left by the drag before the new number is typed.
    TypeChars(&row.m_field.m_edit, "\b\b\b-50");
    PressKey(&row.m_field.m_edit, VK_RETURN);
    EXPECT_EQ(row.GetPos(), -50.0f);
    // The strip follows the typed value: -50 is 50 units above the minimum, so the thumb is at 6 +
    // 50.
    EXPECT_EQ(row.m_thumbPos, 56.0f);
    const auto codes = m_parent.Codes(601);
    ASSERT_FALSE(codes.empty());
    // Only the last code is fixed: however many changes the typing reports, the edit must finish
    // as a complete change.
    EXPECT_EQ(codes.back(), CCN_ENDCHANGE);

    float value = 25;
    // With wParam 0 the message sets the value, here from a float, and the field shows it too.
    row.SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    EXPECT_EQ(row.m_field.m_edit.GetWindowText(), "25");
}

TEST_F(SliderTest, TheShadowEyeMapsItsFieldAndOnlyTheMarkerDrags)
{
    CShadowEyeCtrl eye;
    ASSERT_TRUE(eye.Create(WS_VISIBLE, CRect(10, 10, 78, 78), &m_parent, 610));
    // The control is 68 pixels square, and the point (0, 4.5) is the middle of its field, so the
    // marker stands at 34, 34.
    eye.SetPoint({0, 4.5f});
    EXPECT_EQ(eye.m_markerX, 34);
    EXPECT_EQ(eye.m_markerY, 34);

    // A press beside the marker takes nothing.
    Click(&eye, 60, 60);
    EXPECT_EQ(eye.m_markerX, 34);
    EXPECT_TRUE(m_parent.events.empty());

    // One pixel off the marker's centre still grabs it; the press does not have to hit it exactly.
    PostMouse(&eye, WM_LBUTTONDOWN, 35, 33);
    Pump();
    EXPECT_EQ(CWnd::GetCapture(), &eye);
    PostMouse(&eye, WM_MOUSEMOVE, -20, -20);
    PostMouse(&eye, WM_LBUTTONUP, -20, -20);
    Pump();
    // A drag past the top left corner stops at the field's limits, x -4 and y 0.5.
    const ShadowEyePoint p = eye.GetPoint();
    EXPECT_FLOAT_EQ(p.x, -4.0f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_EQ(Notes(m_parent, 610), (std::vector<UINT>{SEN_CHANGED}));
}

TEST_F(SliderTest, DataExchangeMovesWholeAndTruncatedValues)
{
    CSliderCtrlBar bar;
    CSliderCtrlEdit row;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 122, 26), &m_parent, 501));
    ASSERT_TRUE(row.Create("", WS_VISIBLE, CRect(10, 40, 222, 80), &m_parent, 502));
    bar.SetRange(-50, 50);
    // FALSE copies the variable into the control and TRUE copies the control back into the
    // variable.
    CDataExchange load(&m_parent, FALSE), save(&m_parent, TRUE);
    int whole = -20;
    DDX_SliderBar(&load, 501, whole);
    EXPECT_EQ(bar.GetPos(), -20);
    // Cleared first, so that the -20 checked below can only have come from the bar.
    whole = 0;
    DDX_SliderBar(&save, 501, whole);
    EXPECT_EQ(whole, -20);
    float f = -37.8f;
    DDX_SliderEdit(&load, 502, f);
    EXPECT_FLOAT_EQ(row.GetPos(), -37.8f);
    int truncated = 0;
    DDX_SliderEditInt(&save, 502, truncated);
    // The fraction is cut off towards zero: -37.8 gives -37, where rounding or flooring would give
    // -38.
    EXPECT_EQ(truncated, -37);
}

// A stored value outside a field's range (a new Feature Form's mask edge of -1 in 0 .. 100) shows
// clamped; a handler that reads every control back must not write the clamped value into the
// project while the user has not changed it. Once the user has, the field gives what it shows.
TEST_F(SliderTest, AValueOutsideTheRangeComesBackAsLoadedUntilTheUserChangesIt)
{
    CSliderCtrlEdit row;
    CEditCtrl field;
    ASSERT_TRUE(row.Create("Edge", WS_VISIBLE, CRect(10, 10, 222, 50), &m_parent, 601));
    ASSERT_TRUE(field.Create(0, CRect(10, 60, 110, 80), &m_parent, 602));
    SetSliderEditRange(&m_parent, 601, 0, 100);
    field.SetRange(0, 100);
    CDataExchange load(&m_parent, FALSE), save(&m_parent, TRUE);
    int edge = -1;
    DDX_SliderEditInt(&load, 601, edge);
    DDX_EditCtrlInt(&load, 602, edge);
    EXPECT_EQ(row.GetPos(), 0.0f);
    EXPECT_EQ(field.GetValue(), 0.0);
    // 5 is neither the loaded -1 nor the shown 0, so a save that writes nothing would be noticed.
    int rowEdge = 5, fieldEdge = 5;
    DDX_SliderEditInt(&save, 601, rowEdge);
    DDX_EditCtrlInt(&save, 602, fieldEdge);
    EXPECT_EQ(rowEdge, -1);
    EXPECT_EQ(fieldEdge, -1);
    // A range given after the value shows it anew, and it still comes back as loaded.
    SetSliderEditRange(&m_parent, 601, -10, 10);
    EXPECT_EQ(row.GetPos(), -1.0f);
    DDX_SliderEditInt(&save, 601, rowEdge);
    EXPECT_EQ(rowEdge, -1);
    // Put back so that the values typed next are inside the range and are not clamped.
    SetSliderEditRange(&m_parent, 601, 0, 100);

    row.m_field.m_edit.SetFocus();
    // Both fields show the clamped "0", a single character, so one backspace empties them.
    TypeChars(&row.m_field.m_edit, "\b30");
    PressKey(&row.m_field.m_edit, VK_RETURN);
    field.m_edit.SetFocus();
    TypeChars(&field.m_edit, "\b40");
    PressKey(&field.m_edit, VK_RETURN);
    // The typed value now replaces the remembered -1, so the next save gives 30 and 40.
    DDX_SliderEditInt(&save, 601, rowEdge);
    DDX_EditCtrlInt(&save, 602, fieldEdge);
    EXPECT_EQ(rowEdge, 30);
    EXPECT_EQ(fieldEdge, 40);
}

// Both sliders at the ends of the ranges the effect pages give them: the thumb is drawn inside
// the control at the minimum and at the maximum, and a drag past either end gives the end value.
TEST_F(SliderTest, BothSlidersShowTheirThumbAndReachBothEndsOfEveryRange)
{
    struct Range {
        int minimum, maximum;
    };
    // Between them the ranges start at zero, at one and below zero, and 1 .. 1024 has far more
    // values than the track has pixels, so rounding must not keep the ends out of reach.
    const Range ranges[] = {{0, 100}, {0, 255}, {0, 360}, {1, 1024}, {-100, 100}, {0, 200}, {-180, 180}};
    // The thumb's pixel just above its bottom edge, on its centre line.
    auto thumbShown = [](CWnd& control, int x) {
        const QImage picture = control.Impl()->outer->grab().toImage();
        CRect client;
        control.GetClientRect(&client);
        // Checked before the pixel is read, since a thumb drawn outside the control has no pixel
        // in the picture.
        if (x < 0 || x >= client.Width()) return false;
        // The mask drops the alpha byte, so the comparison is for pure black in the three colours.
        return (picture.pixel(x, client.Height() - 3) & 0xFFFFFF) == 0;
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.minimum) + ".." + std::to_string(r.maximum));
        CSliderCtrlBar bar;
        ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 122, 26), &m_parent, 501));
        CSliderCtrlEdit row;
        ASSERT_TRUE(row.Create("Degree|%", WS_VISIBLE, CRect(10, 40, 225, 79), &m_parent, 502));
        bar.SetRange(r.minimum, r.maximum);
        row.SetRange(r.minimum, r.maximum);
        for (int end : {r.minimum, r.maximum}) {
            bar.SetPos(end);
            row.SetPos(static_cast<float>(end));
            Pump();
            EXPECT_TRUE(thumbShown(bar, bar.m_thumbPos)) << "bar at " << end;
            EXPECT_TRUE(thumbShown(row, static_cast<int>(row.m_thumbPos))) << "captioned slider at " << end;
        }
        // The loop above leaves the sliders at the maximum, so the first drag crosses the whole
        // track to the minimum and the second one crosses it back.
        for (int far : {-400, 800}) {
            const int expected = far < 0 ? r.minimum : r.maximum;
            // Each press uses the thumb's present place, because the previous drag has moved it.
            PostMouse(&bar, WM_LBUTTONDOWN, bar.m_thumbPos, 11);
            PostMouse(&bar, WM_MOUSEMOVE, far, 11);
            PostMouse(&bar, WM_LBUTTONUP, far, 11);
            PostMouse(&row, WM_LBUTTONDOWN, static_cast<int>(row.m_thumbPos), 35);
            PostMouse(&row, WM_MOUSEMOVE, far, 35);
            PostMouse(&row, WM_LBUTTONUP, far, 35);
            Pump();
            EXPECT_EQ(bar.GetPos(), expected);
            EXPECT_EQ(row.GetPos(), static_cast<float>(expected));
        }
        bar.DestroyWindow();
        row.DestroyWindow();
    }
}

// A greyed slider looks greyed: no pixel of its thumb or scale in the black of an active one,
// and enabled again it is black once more.
TEST_F(SliderTest, AGreyedSliderDrawsItsThumbAndScaleGrey)
{
    // The strip's rows: the bottom 16 of the captioned slider (its caption and field above are
    // judged with every other field), the whole bar.
    auto blackPixels = [](CWnd& control) {
        const QImage picture = control.Impl()->outer->grab().toImage();
        int black = 0;
        // The start row is held at 0 for a picture of fewer than 16 rows. The bar is exactly 16
        // high, so all of it is read.
        for (int y = std::max(0, picture.height() - 16); y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) black += (picture.pixel(x, y) & 0xFFFFFF) == 0;
        return black;
    };
    CSliderCtrlBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 122, 26), &m_parent, 501));
    CSliderCtrlEdit row;
    ASSERT_TRUE(row.Create("Degree|%", WS_VISIBLE, CRect(10, 40, 225, 79), &m_parent, 502));
    for (CWnd* control : {static_cast<CWnd*>(&bar), static_cast<CWnd*>(&row)}) {
        control->EnableWindow(FALSE);
        Pump();
        EXPECT_EQ(blackPixels(*control), 0) << control->GetClassName() << " greyed";
        control->EnableWindow(TRUE);
        Pump();
        // The enabled check proves that the count of zero before came from the greying and not
        // from a control that draws nothing.
        EXPECT_GT(blackPixels(*control), 10) << control->GetClassName() << " enabled again";
    }
    bar.DestroyWindow();
    row.DestroyWindow();
}
