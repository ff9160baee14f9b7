#pragma once

// The description of one simulated control: its type, font, rectangle, the window styles every
// control shares, its caption and (in each type) the type's own settings. A plain value: Clone
// copies every field. The real control is made from it only for the moment of a capture.

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CFont;
class CSimCtrlPage;
class CWnd;

class CSimCtrl {
public:
    explicit CSimCtrl(int typeId) : typeId(typeId) {}
    virtual ~CSimCtrl() = default;

    int GetTypeId() const { return typeId; }
    virtual std::string GetTypeName() const = 0;
    // The type's property page, made as a child of the parent and bound to this control; the
    // caller owns it. Null when the page could not be made.
    virtual CSimCtrlPage* CreatePropertyPage(CWnd* parent);
    // A new control window over the rectangle (canvas client pixels), a child of the canvas
    // that is never shown; the caller owns it.
    virtual std::unique_ptr<CWnd> CreateControl(const RECT* rect) = 0;
    virtual std::unique_ptr<CSimCtrl> Clone() const = 0;
    // 1: Animate takes the frame's step number; 0: the step's percentage (0 to 100).
    virtual BOOL AnimatesBySteps() const { return 1; }
    virtual BOOL Animate(int step);
    // The common block, then the type's block.
    virtual void Serialize(CArchive& ar);

    std::string face = "Verdana";
    int height = -13;
    int italic = 0;
    int bold = 0;
    RECT rect{0, 0, 0, 0};
    int staticEdge = 0;
    int clientEdge = 0;
    int disabled = 0;
    int focused = 0;
    int modalFrame = 0;
    std::string caption = "Button";

protected:
    CSimCtrl(const CSimCtrl&) = default;
    CSimCtrl& operator=(const CSimCtrl&) = default;
    // The extended style of the common fields.
    DWORD CommonExStyle() const;
    // WS_DISABLED when the disabled field is set.
    DWORD DisabledStyle() const { return disabled ? 0x08000000u : 0u; }
    // Gives a created window the keyboard focus when the focused field is set.
    void ApplyFocus(CWnd& window) const;

    int typeId;
};

// The items of a caption: cut at each CR LF found at an index above 0; an empty line stops the
// cutting and the rest, line breaks included, is the last item.
std::vector<std::string> SplitCaptionItems(const std::string& caption);

// The font a control is captured with: its face and height, italic, weight 900 when bold else
// 400. The maker page makes its fonts by the same rule.
std::unique_ptr<CFont> CreateSimCtrlFont(const CSimCtrl& control);

// The clock that gives the date and time fields of new controls their value (seconds since
// 1970); the system clock unless a test installs its own. Null restores the system clock.
using SimCtrlClock = std::int32_t (*)();
void SetSimCtrlClock(SimCtrlClock clock);
std::int32_t SimCtrlNow();
