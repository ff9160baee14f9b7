#pragma once

// The retouch tools of the Blur group (Blur and Daub, Light, Clone, Saturation) and the Erase
// tool. Each stroke changes the pixels of the painter under the press point inside the painter
// selection, is one undo step and leaves the painter's frames stale. Their brushes are kept
// between runs as data records, their degrees in the profile.

#include "geometry/ArgbImage.h"
#include "paint/FillStyle.h"
#include "paint/PaintBrush.h"
#include "paint/RetouchKernels.h"
#include "tools/BrushOptionsPage.h"
#include "tools/Tool.h"

#include <memory>
#include <utility>
#include <vector>

class CPainterStroke;

// The option page of a retouch tool: the brush preview, shape and size of the base page, and
// whichever of these the template holds: Degree, the direction or mode check box, the Light
// range, Line and the Clone material swatch.
class CRetouchToolPage : public CBrushOptionsPage {
public:
    static constexpr UINT kSizeId = 569;
    static constexpr UINT kDegreeId = 797;
    static constexpr UINT kFlagId = 580;
    static constexpr UINT kRangeId = 907;
    static constexpr UINT kMaterialId = 703;

    explicit CRetouchToolPage(UINT templateId) : CBrushOptionsPage(templateId) {}

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    float m_degree = 50.0f;
    int m_flag = 0;
    int m_range = 1;
    CFillStyle m_material;
    // The Blur page shows Degree only in Daub mode.
    bool m_degreeFollowsFlag = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

// What the Blur-group tools and the Erase tool share over their tool base: the brush and its
// page with Line, the brush cursor, the brush menu, and the brush kept as a data record.
template <class Base>
class CBrushPageTool : public Base {
public:
    template <class... BaseArgs>
    CBrushPageTool(const char* record, UINT templateId, UINT cursorId, BaseArgs&&... base)
        : Base(std::forward<BaseArgs>(base)...), m_record(record), m_templateId(templateId), m_cursorId(cursorId)
    {
    }
    ~CBrushPageTool() override;

    void Activate() override { CreateOptionsPanel(); }
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    BOOL OnMouseMove(CWnd* canvas, CPoint* point) override;
    CPaintBrush* GetBrush() override { return &m_brush; }
    void GetMenuItems(CMenuItemList* items) override;

    CRetouchToolPage* GetPage();
    int GetLine() const { return m_line; }
    void SetLine(int line) { m_line = line; }

protected:
    // The page's own values in and out (besides brush and Line).
    virtual void PushToPage(CRetouchToolPage&) {}
    virtual void ReadFromPage(CRetouchToolPage&) {}
    // The masks the tool paints with, made anew from the brush.
    virtual void BuildMasks() = 0;

    CPaintBrush m_brush;
    int m_line = 0;
    bool m_lineMode = true;  // whether Line is offered
    const char* m_record;

private:
    UINT m_templateId;
    UINT m_cursorId;
};

// What the Blur-group tools share besides the page: the brush style "Paint Brush" with its
// tool mask as the footprint, and the stroke loop with its Line mode.
class CRetouchTool : public CBrushPageTool<CNamedTool> {
public:
    static constexpr UINT kCursorId = 155;
    static constexpr const char* kNoPainterMessage = "There is not selected painter object!";

    CRetouchTool(int id, const char* name, const char* caption, const char* hint, const char* record,
                 UINT templateId);

    // A stroke from the press point (canvas client coordinates) until the left button is up.
    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenDown(UINT flags, CPoint* point, float) override { OnLButtonDown(flags, point); }
    CWnd* CreateOptionsPanel() override;

protected:
    void BuildMasks() override;
    // Before the first segment; false ends the stroke untouched.
    virtual bool StartStroke(CPainterStroke&) { return true; }
    // Before each segment, with its first-segment flag.
    virtual void StartSegment(bool) {}
    virtual void Kernel(CRetouchTarget target, POINT at) = 0;
    virtual void EndStroke() {}

    const char* m_noPainterMessage = kNoPainterMessage;

private:
    RECT Segment(CPainterStroke& painter, POINT p0, POINT p1, bool first);

    CPointArray m_carried;
};

class CBlurTool : public CRetouchTool {
public:
    static constexpr int kId = 1168;
    static constexpr UINT kTemplateId = 1337;
    CBlurTool();
    ~CBlurTool() override;

    int GetDaub() const { return m_daub; }
    float GetDegree() const { return m_degree; }
    void SetDaub(int daub) { m_daub = daub; }
    void SetDegree(float degree) { m_degree = degree; }

protected:
    void PushToPage(CRetouchToolPage& page) override;
    void ReadFromPage(CRetouchToolPage& page) override;
    bool StartStroke(CPainterStroke& painter) override;
    void StartSegment(bool first) override;
    void Kernel(CRetouchTarget target, POINT at) override;
    void EndStroke() override { m_snapshot.clear(); }

private:
    int m_daub = 1;
    float m_degree = 50.0f;
    std::vector<DWORD> m_snapshot;
    CDaubBuffers m_buffers;
};

class CLightTool : public CRetouchTool {
public:
    static constexpr int kId = 1170;
    static constexpr UINT kTemplateId = 1415;
    CLightTool();
    ~CLightTool() override;

    int GetDegree() const { return m_degree; }
    int GetRange() const { return m_range; }
    int GetAddBrightness() const { return m_add; }
    void SetOptions(int range, int degree, int add)
    {
        m_range = range;
        m_degree = degree;
        m_add = add;
    }

protected:
    void PushToPage(CRetouchToolPage& page) override;
    void ReadFromPage(CRetouchToolPage& page) override;
    bool StartStroke(CPainterStroke& painter) override;
    void Kernel(CRetouchTarget target, POINT at) override;

private:
    int m_add = 1;
    int m_range = 1;
    int m_degree = 50;
    int m_table[256] = {};
};

class CSaturationTool : public CRetouchTool {
public:
    static constexpr int kId = 1260;
    static constexpr UINT kTemplateId = 1450;
    CSaturationTool();
    ~CSaturationTool() override;

    int GetDegree() const { return m_degree; }
    void SetOptions(int degree, int increase)
    {
        m_degree = degree;
        m_increase = increase;
    }

protected:
    void PushToPage(CRetouchToolPage& page) override;
    void ReadFromPage(CRetouchToolPage& page) override;
    void Kernel(CRetouchTarget target, POINT at) override;

private:
    int m_increase = 1;
    int m_degree = 50;
};

class CCloneTool : public CRetouchTool {
public:
    static constexpr int kId = 1259;
    static constexpr UINT kTemplateId = 1449;
    static constexpr const char* kMaterialRecord = "Clone_Tool_Material";
    CCloneTool();
    ~CCloneTool() override;

    const CFillStyle& GetMaterial() const { return m_material; }
    void SetMaterial(const CFillStyle& material);
    const CArgbImage* GetTexture() const { return m_texture.get(); }
    // The material rendered over the selected painter's image; false without one.
    bool RenderMaterial();
    // The shipped brick picture, repeated.
    static CFillStyle DefaultMaterial();

protected:
    void PushToPage(CRetouchToolPage& page) override;
    void ReadFromPage(CRetouchToolPage& page) override;
    bool StartStroke(CPainterStroke& painter) override;
    void Kernel(CRetouchTarget target, POINT at) override;

private:
    void RenderFor(const RECT& rect);

    CFillStyle m_material;
    std::unique_ptr<CArgbImage> m_texture;
};

// The Erase tool (palette id 1163): lowers the alpha under the brush's erase mask, with the
// mouse, with pen pressure, or at full pressure with the pen's eraser end.
class CEraseTool : public CBrushPageTool<CTool> {
public:
    static constexpr int kId = 1163;
    static constexpr UINT kTemplateId = 1169;
    static constexpr UINT kCursorId = 153;
    static constexpr const char* kIconName = "PAINTER_EREASE";
    static constexpr const char* kRecordName = "EreaseTool";

    CEraseTool();

    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenDown(UINT flags, CPoint* point, float pressure) override;
    // The pen's eraser end: a pen stroke at full pressure.
    void OnPenAltDown(UINT flags, CPoint* point) override;

protected:
    void BuildMasks() override;

private:
    void PenStroke(CPoint* point, float pressure, bool fixedPressure);
    std::unique_ptr<CPainterStroke> Begin(POINT point);
};

