#pragma once

// The base of every object that can be placed in a project: its type name, selection,
// visibility and lock state, the frames in which it exists and its row in the timeline.

#include <memory>
#include <string>

class CArchive;
class CBezierPath;
class CObjectMask;
class CObjectTransform;
class CTCItem;

class CGraphObj {
public:
    CGraphObj();
    CGraphObj(const CGraphObj&) = delete;
    CGraphObj& operator=(const CGraphObj&) = delete;

    virtual ~CGraphObj();
    virtual void SetMask(const CObjectMask& mask);
    virtual void SetMaskPath(const CBezierPath& path);
    virtual void BuildImage();
    virtual void Render();
    virtual CObjectTransform* GetTransform();
    // 1 when the object is usable after its record was read or it was made.
    virtual int OnAfterLoad();
    virtual void ApplyFormEffect();
    virtual void PrepareTexture();
    virtual void ResetTextureReady();
    virtual void UpdateAtFrame(int frame);
    virtual void SetFrame(int frame, int capture);
    virtual void Serialize(CArchive& ar);
    virtual void Tween(CGraphObj* from, CGraphObj* to, float t);
    // The object's timeline row, made on first request and owned by the object.
    virtual CTCItem* GetTimeLineItem();
    virtual void UpdateEffectFlags(int flags);

    const std::string& GetTypeName() const { return m_typeName; }
    int IsSelected() const { return m_selected; }
    void SetSelected(int flag) { m_selected = flag; }
    // The live flags are those of the timeline row once it exists.
    int IsVisible() const;
    int IsLocked() const;
    void SetVisible(int flag);
    void SetLocked(int flag);

    int GetStartFrame() const { return m_startFrame; }
    int GetEndFrame() const { return m_endFrame; }
    void SetFrameRange(int start, int end)
    {
        m_startFrame = start;
        m_endFrame = end;
    }
    // Moves the range by a number of frames.
    void ShiftFrames(int delta);

protected:
    int m_rowKind = 1;
    std::string m_typeName = "Graph";
    int m_selected = 0;
    int m_visible = 1;
    int m_locked = 0;
    int m_startFrame = 0;
    int m_endFrame = 1;

private:
    struct RowDeleter {
        void operator()(CTCItem* row) const;
    };
    std::unique_ptr<CTCItem, RowDeleter> m_row;
};
