/*
 * Translates the Win32 scroll calls into settings of the QScrollBar behind the window; without
 * that widget getters give 0 or FALSE and setters do nothing. The page is converted on the way,
 * and signals are blocked during each change, so that the program's own calls do not look like the
 * user's scrolling.
 */
#include "platform/ScrollBar.h"

#include "platform/ControlWidgets.h"

#include <QScrollBar>
#include <QSignalBlocker>

int CScrollBar::GetScrollPos() const
{
    auto* s = ControlWidget<QScrollBar>(this);
    return s ? s->value() : 0;
}

int CScrollBar::SetScrollPos(int pos, BOOL)
{
    auto* s = ControlWidget<QScrollBar>(this);
    if (!s) return 0;
    const QSignalBlocker block(s);
    const int old = s->value();
    s->setValue(pos);
    return old;
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const
{
    auto* s = ControlWidget<QScrollBar>(this);
    if (minPos) *minPos = s ? s->minimum() : 0;
    if (maxPos) *maxPos = s ? s->maximum() + (s->pageStep() > 1 ? s->pageStep() - 1 : 0) : 0;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL)
{
    auto* s = ControlWidget<QScrollBar>(this);
    if (!s) return;
    const QSignalBlocker block(s);
    s->setRange(minPos, maxPos);
}

// Windows counts the page inside the range; Qt's maximum is the last position of the thumb.
BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL)
{
    auto* s = ControlWidget<QScrollBar>(this);
    if (!s || !info) return FALSE;
    const QSignalBlocker block(s);
    // Without SIF_PAGE the page already set takes part in the range below.
    int page = s->pageStep();
    if (info->fMask & SIF_PAGE) {
        page = static_cast<int>(info->nPage);
        s->setPageStep(std::max(1, page));
    }
    // The range 0 to 99 with page 10 gives Qt the maximum 90. The position comes last, so it is
    // clamped to the new range.
    if (info->fMask & SIF_RANGE) s->setRange(info->nMin, std::max(info->nMin, info->nMax - std::max(0, page - 1)));
    if (info->fMask & SIF_POS) s->setValue(info->nPos);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const
{
    auto* s = ControlWidget<QScrollBar>(this);
    if (!s || !info) return FALSE;
    info->fMask = mask;
    info->nMin = s->minimum();
    info->nPage = static_cast<UINT>(s->pageStep());
    info->nMax = s->maximum() + std::max(0, s->pageStep() - 1);
    info->nPos = s->value();
    info->nTrackPos = s->sliderPosition();
    return TRUE;
}
