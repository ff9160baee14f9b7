// The favourite colours of the colour window under the toolkit's own mouse input, in the running
// program: an arrow of the strip's scroll bar clicked, then the wheel turned over the strip. A
// click must not leave the scroll bar holding the keyboard, or the one notch reaches the strip
// twice (once over it and once from the focused bar) and every other row is never shown.

#include "panels/ColorDlg.h"
#include "panels/ColorTextureDlg.h"
#include "panels/ImageListCtrl.h"
#include "platform/Messages.h"
#include "platform/QtBridge.h"
#include "shell/tests/ProgramWindowTest.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

struct ColourWindowWheelTest : ProgramWindowTest {
    // A point of the widget in its top-level window's coordinates, where the toolkit delivers input.
    static QWindow* At(QWidget* widget, QPoint local, QPoint* point)
    {
        QWidget* top = widget->window();
        *point = widget->mapTo(top, local);
        return top->windowHandle();
    }
};

TEST_F(ColourWindowWheelTest, ANotchAfterAClickOnTheScrollBarsArrowMovesTheFavouritesOneRow)
{
    ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
    CColorTextureDlg& window = GetColorTextureDlg();
    ASSERT_TRUE(window.GetSafeHwnd());
    window.ShowWindow(SW_SHOW);
    PumpWaitingMessages();
    CImageListCtrl* list = window.ColorPage() ? window.ColorPage()->List() : nullptr;
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->ScrollMax(), list->cellHeight * 4) << "too few rows to scroll";
    CWnd* bar = nullptr;
    for (CWnd* child = list->GetWindow(GW_CHILD); child; child = child->GetNextWindow())
        if (child->GetClassName() == "ScrollBar" && (child->GetStyle() & WS_VISIBLE)) bar = child;
    ASSERT_NE(bar, nullptr) << "the favourites show no scroll bar";
    QWidget* barWidget = AfxClientWidget(bar->m_hWnd);
    QWidget* listWidget = AfxClientWidget(list->m_hWnd);
    ASSERT_TRUE(barWidget && listWidget && listWidget->window()->windowHandle());
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    ASSERT_EQ(list->ScrollPos(), 0);

    // The bar's down arrow, at its bottom end.
    QPoint p;
    QWindow* top = At(barWidget, QPoint(barWidget->width() / 2, barWidget->height() - 3), &p);
    QTest::mouseClick(top, Qt::LeftButton, {}, p);
    PumpWaitingMessages();
    const int afterArrow = list->ScrollPos();
    EXPECT_EQ(afterArrow, list->cellHeight) << "the down arrow";

    // One notch down over the colours.
    top = At(listWidget, QPoint(listWidget->width() / 3, listWidget->height() / 2), &p);
    QTest::mouseMove(top, p);
    QWheelEvent wheel(QPointF(p), QPointF(top->mapToGlobal(p)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(top, &wheel);
    PumpWaitingMessages();
    EXPECT_EQ(list->ScrollPos(), afterArrow + list->cellHeight) << "one notch down";
}

} // namespace
