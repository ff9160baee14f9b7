#pragma once

// The base of every editing tool of the canvas. A tool is known by its id, which is also the
// control id of its button on the tool palette. The canvas routes mouse and pen input to the
// current tool through the virtual operations below; the palette and the tool manager make
// tools current; a tool may show an option page in the tool options panel and offer
// context-menu items on the canvas.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CGraphObj;
class CMenuItemList;
class CPaintBrush;
class CScenePage;
class CWnd;

class CTool {
public:
    explicit CTool(int id);
    // Deletes the options page when there is one.
    virtual ~CTool();
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    // Every scene broadcast that reaches the palette. The base does nothing.
    virtual void OnSceneChanged();
    // The tool becomes current. The base does nothing; most tools mount their page here.
    virtual void Activate();
    // The tool stops being current: hides its page.
    virtual void Deactivate();
    // A left press on the canvas, in canvas client pixels. The base does nothing.
    virtual void OnLButtonDown(UINT flags, CPoint* point);
    // A pen press with its pressure in 0..1. The base treats it as a left press.
    virtual void OnPenDown(UINT flags, CPoint* point, float pressure);
    // The pen's eraser end or barrel button. The base does nothing.
    virtual void OnPenAltDown(UINT flags, CPoint* point);
    // Builds the tool's page in the options panel; the base has none.
    virtual CWnd* CreateOptionsPanel();
    // The page changed a setting: copy it into the tool (and the current object).
    virtual void OnOptionsChanged(CGraphObj* current);
    // The cursor over the canvas; the base shows the arrow and answers 1. A result of 0 lets the
    // canvas fall back to its own cursor.
    virtual BOOL OnSetCursor(CWnd* canvas, CPoint* point);
    // Every mouse move over the canvas; nonzero when the tool handled it.
    virtual BOOL OnMouseMove(CWnd* canvas, CPoint* point);
    // Press-and-hold of the palette button: a group shows its sub-tool menu and answers 1.
    virtual BOOL ShowSubToolMenu();
    virtual void SelectSubTool(int index);
    // A group's sub-tool at a trusted index; null for a plain tool.
    virtual CTool* GetSubTool(int index);
    virtual int GetSubToolCount();
    // The entries of the canvas context menu; the base leaves the list empty.
    virtual void GetMenuItems(CMenuItemList* items);

    // The brush the tool paints with (the painter brush, the eraser, the blur group's current
    // member); null for the tools that have none.
    virtual CPaintBrush* GetBrush() { return nullptr; }

    int GetId() const { return m_id; }
    // 1 for the tools that edit the current object in place.
    int GetEditsObject() const { return m_editsObject; }
    void SetEditsObject(int flag) { m_editsObject = flag; }
    // The canvas point of the last right click, written by the canvas before it asks for items.
    const CPoint& GetMenuPoint() const { return m_menuPoint; }
    void SetMenuPoint(const CPoint& point) { m_menuPoint = point; }
    CWnd* GetOptionsPanel() const;
    // The page goes until the tool makes it again; the attribute panel makes and measures
    // every tool's page once at start-up.
    void DeleteOptionsPanel();
    int IsGroup() const { return m_isGroup; }

    // The palette button of a top-level tool or group: its icon "T_" + name + ".tga", the
    // sub-menu mark for groups and the owner-drawn push style. Nothing without a palette.
    void SetupToolButton(const std::string& iconName);

protected:
    // The common shape of a tool's page: the old page goes, the new one (already holding the
    // tool's settings) is created from its template inside the tool options panel, moved over
    // the panel's placeholder 347 and shown. Returns the page, or null when there is no panel
    // or the page could not be created.
    CWnd* MountOptionsPage(std::unique_ptr<CScenePage> page);

    int m_isGroup = 0;

private:
    int m_id;
    int m_editsObject = 0;
    CPoint m_menuPoint;
    std::unique_ptr<CWnd> m_optionsPanel;
};

// A tool that carries the name of its icon, the caption of its sub-tool menu entry and the hint
// its group's button shows while it is the current sub-tool.
class CNamedTool : public CTool {
public:
    CNamedTool(int id, std::string name, std::string caption, std::string hint);
    ~CNamedTool() override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetHint() const { return m_hint; }

private:
    std::string m_name;
    std::string m_caption;
    std::string m_hint;
};

// The icon path of a tool name: the data folder, "T_", the name, ".tga".
std::string GetToolIconPath(const std::string& name);
