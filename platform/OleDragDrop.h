#pragma once

// Drag and drop of the program's own data between its windows (and its other instances): a data
// source carries blocks of registered clipboard formats (one MIME type each), a drop target
// registered on a window is asked what it would do with the data and gets the drop. Files
// dropped from the desktop reach windows that accept files as WM_DROPFILES (CWnd::DragAcceptFiles)
// and drop targets as CF_HDROP.
//
// The drag itself is modal; in tests it is answered by the modal script (ModalKind::DragDrop,
// the screen point of the drop).

#include "platform/Clipboard.h"
#include "platform/Wnd.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr UINT CF_HDROP = 15;

class QMimeData;

// The data being dragged, as the target sees it.
class COleDataObject {
public:
    COleDataObject() = default;
    explicit COleDataObject(const QMimeData* data) : m_data(data) {}
    BOOL IsDataAvailable(UINT format) const;
    // The bytes of a registered format (empty when the drag has none).
    std::vector<BYTE> GetData(UINT format) const;
    // CF_HDROP: the dropped files.
    std::vector<std::string> GetFiles() const;

private:
    const QMimeData* m_data = nullptr;
};

// The data offered by a drag that starts here.
class COleDataSource {
public:
    void CacheData(UINT format, std::vector<BYTE> bytes) { m_blocks[format] = std::move(bytes); }
    void Empty() { m_blocks.clear(); }
    // Runs the drag from the window; returns what the target did (DROPEFFECT_NONE when
    // cancelled or refused).
    DROPEFFECT DoDragDrop(CWnd* source, DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // Internal: the blocks as MIME data (owned by the caller).
    QMimeData* MakeMimeData() const;

private:
    std::map<UINT, std::vector<BYTE>> m_blocks;
};

// A window's drop target. The key state passed is MK_ flags (MK_CONTROL, MK_SHIFT, buttons).
class COleDropTarget {
public:
    virtual ~COleDropTarget();
    // Makes the window take drops through this target; one target per window.
    BOOL Register(CWnd* wnd);
    void Revoke();
    CWnd* GetWindow() const { return m_wnd; }

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);

private:
    CWnd* m_wnd = nullptr;
};

// Internal: the drop target registered on a window (null when none).
COleDropTarget* AfxDropTargetOf(CWnd* wnd);
