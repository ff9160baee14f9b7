#pragma once

// The one colour and texture window, as far as the fill swatches use it: the fill it edits, the
// swatch it is bound to, and the refresh from that swatch. Its tabs, pages and favourites build
// on this class.

#include "paint/FillStyle.h"
#include "platform/Dialog.h"

class CColorIconCtrl;

class CColorTextureDlg : public CDialog {
public:
    CColorTextureDlg();

    // The swatch that gets the window's changes (none: null), then a refresh from it.
    void Bind(CColorIconCtrl* swatch);
    CColorIconCtrl* GetBoundSwatch() const { return m_boundSwatch; }
    // Takes the bound swatch's fill when the swatch has a window.
    void RefreshFromSwatch();
    // Copies the fill; sends nothing.
    virtual void SetFill(const CFillStyle& fill);
    const CFillStyle& GetFill() const { return m_fill; }

protected:
    CFillStyle m_fill;
    CColorIconCtrl* m_boundSwatch = nullptr;
};

// The window object, alive from the start of the run (its window is made later).
CColorTextureDlg& GetColorTextureDlg();
