#pragma once

// The extract-object tool of the "MASK" group: the user draws a closed inner outline inside the
// wanted object and a closed outer outline around it, may edit both as Bezier paths, and starts
// the extraction, which keeps the picture's pixels inside the inner outline, drops those outside
// the outer one and mattes the band between. Both outlines are kept from one run to the next.

#include "geometry/EditablePath.h"
#include "geometry/FPointArray.h"
#include "tools/Tool.h"

class CExtractObjectDlg;

class CExtractObjectTool : public CNamedTool {
public:
    static constexpr int kId = 323;
    static constexpr const char* kInnerRecord = "Mat_FG0";
    static constexpr const char* kOuterRecord = "Mat_FG1";

    CExtractObjectTool();
    // Saves both outlines.
    ~CExtractObjectTool() override;

    void Activate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;

    // 1 in an edit pen mode when the current outline has an active node and more than 2 nodes.
    int CanDeletePoint();
    // Deletes the current outline's active node, as one tool-state undo step.
    void DeletePoint();
    // Extracts the current object between the two outlines (a non-painter is converted first,
    // when the user agrees).
    void Extract();
    // The outlines over the canvas while the tool is current.
    void DrawOverlay();

    // 0 inner, 1 outer.
    CEditablePath& GetPath(int which) { return which ? m_outer : m_inner; }
    int GetPenMode() const { return m_penMode; }
    void SetPenMode(int mode);
    CExtractObjectDlg* GetPage() const;

private:
    void EditCurrentPath(const POINT& point);
    void CaptureFreehand(const POINT& point);

    CEditablePath m_inner;
    int m_penMode = 0;
    CEditablePath m_outer;
    int m_dragging = 0;
};

// Which outline the next stroke or edit acts on: 0 inner, 1 outer.
int GetExtractOutline();
void SetExtractOutline(int which);
// The outlines as polygons of scene points, as stored in "Mat_FG0" and "Mat_FG1".
CFPointArray& GetExtractPoints(int which);
// Reads a stored outline record: size / 8 points of two floats, trailing bytes ignored.
void ParseOutlineRecord(const std::vector<BYTE>& bytes, CFPointArray& points);
// Installs the lookup through which undo records reach the tool's outlines.
void InstallExtractionOutlineSource();
