#pragma once

// "Color Emboss": the luminance of the selected part of a painter becomes a relief, lit by up to
// three coloured lights with a highlight, its colours taken from a background fill. The lights
// and the eye are moved in the program's eye and light dialog, opened by the "Light" button;
// the preview follows them while that dialog runs.

#include "model/LightingStyle.h"
#include "paint/FillStyle.h"
#include "paint/PainterFilter.h"
#include "paint/SurfaceEffects.h"
#include "platform/MessageMap.h"

// The relief's lighting and its background; each command starts from these values.
class CColorEmbossStyle : public CLightingStyle {
public:
    CColorEmbossStyle();
    CColorEmbossStyle(const CColorEmbossStyle& other) : CLightingStyle(2) { *this = other; }
    CColorEmbossStyle& operator=(const CColorEmbossStyle& other);
    // The edited fields: curve, reserved word, width, height, eye and light positions (within
    // 0.0001), focus, specular, the lights' switches and colours, and the background.
    bool operator==(const CColorEmbossStyle& other) const;

    CFillStyle background;
};

class CColorEmbossFilter : public CParamFilter<CColorEmbossStyle> {
public:
    std::string GetName() const override { return "Color Emboss"; }
    CPainterFilterDlg* CreateDialog() override;
    void Apply() override;

private:
    // The source's luminance blurred: a preview pass after a change of the style finds it here.
    BevelBlurCache m_blurs;
};

class CColorEmbossDlg : public CPainterFilterDlg {
public:
    enum {
        IDD = 1441,
        IDC_CURVE = 477,
        IDC_WIDTH = 265,
        IDC_HEIGHT = 263,
        IDC_FOCUS = 1017,
        IDC_SPECULAR = 399,
        IDC_BACKGROUND = 732,
        IDC_LIGHT = 788,
    };
    explicit CColorEmbossDlg(CColorEmbossFilter* filter);
    ~CColorEmbossDlg() override;
    // A modal run that leaves the main frame and its menus usable and keeps only the canvas, the
    // frame bar, the tool palette and its attribute panel still while the dialog is open.
    INT_PTR DoModal() override;

    CColorEmbossStyle m_style;

    // The eye and light dialog's changes while it runs for this dialog.
    void OnLightsChanged();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    afx_msg void OnCommitted();
    afx_msg void OnLight();
    DECLARE_MESSAGE_MAP()

private:
    void SendPending();
};

// The dialog whose Light button runs the eye and light dialog now; null otherwise.
extern CColorEmbossDlg* ActiveEmbossDlg;
