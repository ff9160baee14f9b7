#include "imagefx/ImageEffect.h"

#include "imagefx/ImageEffectDlg.h"

CImageEffect::~CImageEffect()
{
    // The dialog belongs to the window that shows it and outlives us; clear its link.
    if (m_settingsDialog) m_settingsDialog->SetEffect(nullptr);
}

RECT GetEffectOutputRect(const RECT& imageRect, const SIZE& outputSize)
{
    RECT r = imageRect;
    if (outputSize.cx == 0 && outputSize.cy == 0) return r;
    const LONG dw = outputSize.cx - (imageRect.right - imageRect.left);
    const LONG dh = outputSize.cy - (imageRect.bottom - imageRect.top);
    r.left -= dw / 2;
    r.right += dw - dw / 2;
    r.top -= dh / 2;
    r.bottom += dh - dh / 2;
    return r;
}
