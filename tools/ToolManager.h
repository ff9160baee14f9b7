#pragma once

// The owner of every editing tool and of the knowledge which one is current. It lives in the
// scene (`CScene::GetToolManager`). A sub-tool is addressed by an encoded index: top-level tool
// i is i, sub-tool j of the group at i is 1000 x (i + 1) + j.

#include <memory>
#include <vector>

class CTool;

class CToolManager {
public:
    CToolManager();
    // Deletes the tools and stores the current index as "Current Tool" of section "Tool".
    ~CToolManager();
    CToolManager(const CToolManager&) = delete;
    CToolManager& operator=(const CToolManager&) = delete;

    // The 24 top-level tools in palette order, then the stored tool activated once and the
    // Select tool made current through the palette.
    void CreateTools();
    void DeleteTools();
    // Appends a top-level tool (tests install their own tools this way).
    void AddTool(std::unique_ptr<CTool> tool);

    // The tool at the current index; the first tool when the index is out of range; null
    // while there are no tools.
    CTool* GetCurrentTool() const;
    int GetCurrentIndex() const { return m_current; }
    CTool* GetToolAt(int index) const;
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // The encoded index of the tool or sub-tool with the id (sub-tools tested first), -1 when
    // absent.
    int IndexOfTool(int id) const;
    CTool* FindTool(int id) const;
    // Makes the tool of an encoded index current through the palette; returns the palette's
    // result (0 without a palette), or the current index while none is current.
    int SelectTool(int code);
    // Deactivates the current tool (when the index changes) and activates the new one; an index
    // out of range leaves none current.
    void SetCurrentIndex(int index);
    // A page changed a setting: the current tool hears of it with the current object, then the
    // other observers of the palette hear ChangeKind::CurrentTool.
    void UpdateCurrentTool();
    // A scene broadcast reached the palette.
    void NotifyTools();

private:
    std::vector<std::unique_ptr<CTool>> m_tools;
    int m_current = -1;
    bool m_created = false;
};

// The current tool, or its current sub-tool when it is a group.
CTool* GetCurrentToolResolved();

// Dynamic key recording: while on, a completed drag moves on by the frame step (adding frames
// at the end as needed) so that the next drag records a key on the next frame.
void SetDynamicRecord(int on);
int IsDynamicRecord();
int RecordKeyFrameStep();
