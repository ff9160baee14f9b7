#pragma once

// The machinery every painter filter shares: the four images (source, work, result, backup), the
// preview worker that recomputes work while a dialog is open and posts 1297 to the canvas, and
// the final application to one painter (one undo pair) or to every selected painter (inside the
// progress dialog, one multi-object undo entry).
//
// The painter a command starts with (P0) is the only one that previews land on and the one that
// is restored when the dialog ends; a P0 that left the scene behind the dialog is neither
// previewed nor restored.

#include "geometry/ArgbImage.h"
#include "platform/Dialog.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CPainter;
class CPainterFilter;
class CRenderProgressDlg;

// The canvas message a preview worker posts when a result is ready; wParam is the dialog.
constexpr UINT WM_FILTER_PREVIEW = WM_USER + 273;

// Whether no preview worker runs (or the running one is being stopped), read under its lock.
bool IsFilterPreviewStopped();
// The canvas's answer to WM_FILTER_PREVIEW: the preview of the dialog the message names, when
// that dialog's worker still runs (a message can outlive the dialog that caused it).
void ApplyFilterPreviewMessage(void* dialog);
// Test hook: how many previews the canvas put on a painter since the program started.
int FilterPreviewsShown();

// The base of every filter dialog: a dialog from a template with its filter.
class CPainterFilterDlg : public CDialog {
public:
    CPainterFilterDlg(UINT templateId, CPainterFilter* filter) : CDialog(templateId), m_filter(filter) {}
    // The last finished preview onto the command's painter.
    virtual void ApplyPreview();
    CPainterFilter* GetFilter() const { return m_filter; }

protected:
    // Fills the filter's images from its painter and starts the preview worker; each dialog
    // calls it at its own point of OnInitDialog.
    void StartFilter();

    CPainterFilter* m_filter;
};

// While a filter dialog is open; the main frame greys the commands that change objects, frames,
// the selection or the undo history while it is.
bool IsPainterFilterDialogOpen();

class CPainterFilter {
public:
    CPainterFilter() = default;
    CPainterFilter(const CPainterFilter&) = delete;
    CPainterFilter& operator=(const CPainterFilter&) = delete;
    virtual ~CPainterFilter();

    // The whole application to every selected painter, inside the progress dialog.
    virtual void Run(CRenderProgressDlg* progress, std::int32_t* cancel);
    // Creates the dialog (not shown) and, for a filter with a parameter, sets its start value.
    virtual CPainterFilterDlg* CreateDialog() { return nullptr; }
    // work = the filtered source, from the current parameter. Reads only source and current.
    virtual void Apply() = 0;
    virtual std::string GetName() const = 0;
    virtual int GetMenuKind() const { return 0; }

    // Under the lock: current = pending; and whether they are equal.
    virtual void TakePending() = 0;
    virtual bool PendingIsCurrent() const = 0;

    // The worker body: recomputes work whenever the parameter changed (or every 6 s idle).
    DWORD PreviewThread();
    void StartThread(CPainterFilterDlg* dialog);
    // Ends the worker; does nothing when none runs.
    void StopThread();
    // Pastes the last result into the painter (P0 when null), over backup.
    void ApplyTo(CPainter* painter);

    // The painter the command started with, while it is still in the scene.
    CPainter* GetTargetPainter() const;
    void SetTargetPainter(CPainter* painter) { m_target = painter; }
    // backup and source from a painter: its layer image when it has one, else its image and its
    // selected part.
    void LoadImagesFrom(CPainter& painter);
    // The painter gets its backup back.
    void RestoreTarget();
    // current = pending, Apply, result = work, then onto one painter with one undo pair.
    void ApplyToOne(CPainter& painter);

    CArgbImage source;
    CArgbImage work;
    CArgbImage result;
    CArgbImage backup;

    // Test hook: how many previews the worker finished and published.
    int PreviewPasses() const { return m_passes; }

protected:
    std::unique_ptr<CEvent> m_stopEvent;
    std::unique_ptr<CEvent> m_workEvent;
    std::unique_ptr<CThread> m_thread;
    mutable CCriticalSection m_lock;
    CPainterFilterDlg* m_dialog = nullptr;
    CPainter* m_target = nullptr;
    std::atomic<int> m_passes{0};
    // Set by every new value, cleared when the worker takes it: a pass that sees it set computed
    // an outdated value, stops early and is thrown away.
    std::atomic<bool> m_changed{false};
};

template <class P>
class CParamFilter : public CPainterFilter {
public:
    // Called by the dialog whenever the user changes the value.
    void SetPending(const P& value)
    {
        {
            CSingleLock lock(&m_lock, true);
            pending = value;
            m_changed = true;
        }
        if (m_workEvent) m_workEvent->SetEvent();
    }
    void TakePending() override
    {
        CSingleLock lock(&m_lock, true);
        current = pending;
        m_changed = false;
    }
    bool PendingIsCurrent() const override
    {
        CSingleLock lock(&m_lock, true);
        return current == pending;
    }
    P GetCurrent() const
    {
        CSingleLock lock(&m_lock, true);
        return current;
    }

    P current{};
    P pending{};
};

// The integer ("Degree") filters.
using CSelectionFilter = CParamFilter<int>;

// The command of one filter: optional dialog with live preview, then the application with undo.
void RunPainterFilterObject(CPainterFilter& filter);

template <class F>
void RunPainterFilter()
{
    F filter;
    RunPainterFilterObject(filter);
}
