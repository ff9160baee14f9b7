#pragma once

// "Button Create Wizard": replaces the project with a two-frame push button, raised on the
// first frame and pressed on the second: two outline objects with edge and embossed face, one
// per frame, and one text keyed on both. The last style is kept in the file "Button" of the
// data folder.

#include "paint/FillStyle.h"
#include "platform/Dialog.h"

#include <string>

class CArchive;

struct CButtonStyle {
    enum Shape { kEllipse = 0, kRectangle = 1, kRoundRectangle = 2 };

    CButtonStyle();

    int width = 100;
    int height = 50;
    CFillStyle innerColour;
    int edgeLength = 2;
    CFillStyle edgeColour;
    std::string font = "Arial";
    std::string text = "Button";
    CFillStyle textColour;
    int arcRadius = 10;
    int shape = kEllipse;

    // The file's order: width, height, edge, font, text, radius, shape, then the text, edge and
    // inner fills. Text is stored as UTF-8; older GBK text is read back as UTF-8.
    void Serialize(CArchive& ar);
    // False, the style unchanged, when the file is missing, cannot be read or is damaged; the
    // last two are told in the status bar.
    bool Load(const std::string& path);
    bool Save(const std::string& path) const;
    static std::string FilePath();
};

// The preset shape of a style and the radius it is built with (0 for "Rectangle" and when a
// "Round Rectangle" would round by less than a pixel).
struct ButtonShape {
    int pathType;
    int radius;
};
ButtonShape ButtonShapeOf(const CButtonStyle& style);
// The layout of the text inside the button: the edge it keeps and the text box.
struct ButtonTextLayout {
    int edge;
    RECT box;
};
ButtonTextLayout ButtonTextLayoutOf(const CButtonStyle& style);

// Builds the button project from the style; false (the project reset and empty) when the outline
// cannot be made.
bool BuildButtonProject(const CButtonStyle& style);

class CButtonWizardDlg : public CDialog {
public:
    enum {
        IDD = 1392, kWidth = 747, kHeight = 749, kInnerColour = 932, kEdgeLength = 754, kEdgeColour = 933,
        kFont = 361, kText = 934, kTextColour = 935, kRadius = 759, kEllipse = 929
    };

    explicit CButtonWizardDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CButtonStyle m_style;
};
