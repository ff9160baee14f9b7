#pragma once

// The graphic object "Simulate Control": the captured picture of a real control, described by
// the CSimCtrl it owns. Once captured it is a picture object like any other (transform, keys,
// effects, export, files, clipboard, undo); the control window exists only during a capture.

#include "geometry/ArgbImage.h"
#include "model/Curver.h"
#include "tools/SimCtrl.h"

#include <cstddef>
#include <memory>

class CDC;
class CFont;
class CWnd;

class CSimCtrlObject : public CCurver {
public:
    CSimCtrlObject();
    ~CSimCtrlObject() override;

    // The picture comes from a capture, not from the outline.
    void BuildImage() override {}
    // The picture through the image effect (cut at the picture's edge) and the outline mask
    // into the texture.
    void Render() override;
    // The textured rectangle placed by the transform; while the maker tool is current, unrotated
    // at scale 1 and without the object's form effect.
    void ApplyFormEffect(const CFPoint& unused = CFPoint(0.0f, 0.0f)) override;
    // After the shared record: the type id, the control's blocks, the picture rectangle and the
    // picture packed by zlib. A damaged record raises CArchiveException with the object as it was.
    void Serialize(CArchive& ar) override;
    // A new object's capture: the anchor goes to the picture's centre and the timeline row is made.
    virtual int CaptureFromWindow(CWnd* window);

    CSimCtrl* GetControl() const { return m_control.get(); }
    // The object owns the control from now on; the previous one is freed.
    void SetControl(std::unique_ptr<CSimCtrl> control);
    // The painted window becomes the picture and the outline; returns the outline's rectangle
    // (the control rectangle inset by 2).
    RECT Capture(CWnd* window);
    // The control rectangle in canvas client pixels, normalised.
    RECT GetControlRect();
    // The same for the control rectangle inflated by 4, not normalised: the handles' rectangle.
    RECT GetHandleRect();
    void SetEditing(BOOL editing) { m_editing = editing ? 1 : 0; }
    int IsEditing() const { return m_editing; }
    // The handles of the maker tool in the canvas overlay (OpenGL); the DC is not used.
    void DrawHandles(CDC* dc);
    // The control rectangle changes by the mouse's move (to - from) at the handle (0 to 7).
    void ResizeByHandle(int handle, CPoint from, CPoint to);
    void MoveBy(CPoint from, CPoint to);
    const CArgbImage& GetRenderImage() const { return m_renderImage; }

private:
    int m_editing = 0;
    std::unique_ptr<CSimCtrl> m_control;
    CArgbImage m_renderImage;
};

// The capture sequence of a control: the control window over the rectangle (canvas client
// pixels), the font, painting, the capture into the object (CaptureFromWindow for a new object,
// else Capture) and the window's end. Returns the outline's rectangle; empty without a control
// or when no window could be made.
RECT CaptureSimCtrl(CSimCtrlObject& object, const RECT& rect, CFont* font, bool newObject);

// The windowless form of the capture for callers that have the control's rectangle in scene
// units at zoom 1: the object's own rectangle and the font of CreateSimCtrlFont.
RECT RecaptureSimCtrl(CSimCtrlObject& object, bool newObject);

// Called with the object after every capture of its control (tests count the rebuilds); null
// removes it.
using SimCtrlCaptureHook = void (*)(CSimCtrlObject& object);
void SetSimCtrlCaptureHook(SimCtrlCaptureHook hook);

// The bytes of the packing buffer for n bytes of pixels: floor(n x 1.01 + 12).
std::size_t SimCtrlPackBufferSize(std::size_t n);

// The region of the window (when it has one) cuts the picture: pixels outside become
// transparent black.
void ApplyWindowRegion(CWnd* window, CArgbImage* image);
