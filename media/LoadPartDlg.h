#pragma once

// "Load Part of Image": the picture file scaled into a square preview with a selection that the
// user drags and resizes, or sets by width and height; OK hands the part rectangle, in picture
// pixels, to the image import.

#include "media/ImagePartSelector.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <string>

class CLoadPartDlg : public CDialog {
public:
    enum { IDD = 1470, IDC_FRAME = 1094, IDC_TOTAL = 1032, IDC_WIDTH = 747, IDC_HEIGHT = 749 };

    explicit CLoadPartDlg(CWnd* parent = nullptr);

    void SetFileName(const std::string& path) { m_fileName = path; }
    RECT GetPartRect() const { return m_selector.m_part; }
    CImagePartSelector& Selector() { return m_selector; }
    const std::string& TotalText() const { return m_total; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnSizeChange();
    DECLARE_MESSAGE_MAP()

private:
    CImagePartSelector m_selector;
    std::string m_fileName;
    std::string m_total;
    // Set while the fields are written from the selection, so that their own change notices do
    // not read them back half-written.
    bool m_showing = false;
};
