/*
 * Takes a filter command from the choice of painter to the undoable change. RunPainterFilterObject
 * shows the filter's dialog if it has one, stops the worker, restores the pixels and then applies
 * the last value for good. While the dialog is open, the worker computes work from source and
 * copies it to result, and its canvas message leads through ApplyPreview to ApplyTo on the UI
 * thread. m_lock guards the parameter and result between the two threads; source is loaded before
 * the worker starts.
 */
#include "paint/PainterFilter.h"

#include "geometry/CanvasWindow.h"
#include "geometry/ParallelRows.h"
#include "gif/RenderProgressDlg.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/ReplaceObjectsComand.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/PainterFilterList.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <vector>

namespace {

CCriticalSection& PreviewLock()
{
    static CCriticalSection lock;
    return lock;
}

int PreviewStopped = 1;
int OpenFilterDialogs = 0;
// The dialogs whose workers run; touched on the UI thread only.
std::vector<CPainterFilterDlg*> PreviewingDialogs;
int PreviewsShown = 0;

void SetPreviewStopped(int value)
{
    CSingleLock lock(&PreviewLock(), true);
    PreviewStopped = value;
}

constexpr DWORD kIdleRecompute = 6000;

}  // namespace

bool IsFilterPreviewStopped()
{
    CSingleLock lock(&PreviewLock(), true);
    return PreviewStopped != 0;
}

void ApplyFilterPreviewMessage(void* dialog)
{
    // The pointer is only compared until it matches a listed dialog, so a message naming a dialog
    // that is already gone is dropped.
    for (CPainterFilterDlg* open : PreviewingDialogs)
        if (open == dialog) {
            open->ApplyPreview();
            ++PreviewsShown;
            return;
        }
}

int FilterPreviewsShown() { return PreviewsShown; }

bool IsPainterFilterDialogOpen() { return OpenFilterDialogs > 0; }

void CPainterFilterDlg::ApplyPreview()
{
    if (m_filter) m_filter->ApplyTo(nullptr);
}

void CPainterFilterDlg::StartFilter()
{
    if (!m_filter) return;
    // The images come first: Apply reads source without holding m_lock, so it must not change once
    // the worker runs.
    if (CPainter* painter = m_filter->GetTargetPainter()) m_filter->LoadImagesFrom(*painter);
    m_filter->StartThread(this);
}

CPainterFilter::~CPainterFilter() { StopThread(); }

CPainter* CPainterFilter::GetTargetPainter() const
{
    CScene* scene = FindScene();
    if (!m_target || !scene || scene->IndexOfObject(m_target) < 0) return nullptr;
    return m_target;
}

void CPainterFilter::LoadImagesFrom(CPainter& painter)
{
    CSingleLock lock(&m_lock, true);
    // With a floating layer, the layer is both what gets filtered and what is restored. Otherwise
    // backup is the whole image and source the selected part, freed when GetSelectionImage returns
    // 0.
    if (const CArgbImage* layer = painter.GetLayerImage()) {
        backup = *layer;
        source = *layer;
        return;
    }
    if (const CArgbImage* image = painter.GetImage()) backup = *image;
    else backup.Free();
    if (!painter.GetSelectionImage(source)) source.Free();
}

void CPainterFilter::StartThread(CPainterFilterDlg* dialog)
{
    if (!dialog || m_thread) return;
    m_dialog = dialog;
    PreviewingDialogs.push_back(dialog);
    // Events and flag are set up before the thread starts: the worker uses the events from its
    // first line and puts the flag back to 1 when it ends.
    m_stopEvent = std::make_unique<CEvent>(false, false);
    m_workEvent = std::make_unique<CEvent>(false, false);
    SetPreviewStopped(0);
    m_thread = CThread::Start([this] { return PreviewThread(); }, THREAD_PRIORITY_BELOW_NORMAL);
    // Gives the first preview at once, without a change of value or the idle timeout.
    m_workEvent->SetEvent();
}

DWORD CPainterFilter::PreviewThread()
{
    while (!m_stopEvent->Lock(0)) {
        // The result of the wait is ignored, so a timeout after 6000 ms leads to a pass just as a
        // new value does. The stop event is tested again because StopThread wakes this wait too.
        m_workEvent->Lock(kIdleRecompute);
        if (m_stopEvent->Lock(0)) break;
        TakePending();
        {
            // A newer value makes this pass useless: the kernels stop between bands, and what
            // they left half done is never shown.
            CWorkCancelScope cancellable(&m_changed);
            // Runs outside m_lock, so the UI thread can store a new value or draw the previous
            // result meanwhile.
            Apply();
        }
        {
            CSingleLock lock(&m_lock, true);
            if (m_changed) continue;  // the event is still set: the newest value comes at once
            result = work;
            ++m_passes;
        }
        // A change that arrived during Apply leaves the event set and the loop runs again at
        // once with the newest value. The check and the reset share the lock that a new value is
        // stored under: otherwise a value stored between them has its wake-up cleared, and the
        // preview waits for the idle recompute.
        {
            CSingleLock lock(&m_lock, true);
            if (PendingIsCurrent()) m_workEvent->ResetEvent();
        }
        // Posted, not sent: StopThread blocks the UI thread until this routine returns, and a send
        // waiting for that thread would deadlock.
        if (CWnd* canvas = GetCanvasWnd()) canvas->PostMessage(WM_FILTER_PREVIEW, reinterpret_cast<WPARAM>(m_dialog), 0);
    }
    SetPreviewStopped(1);
    return 0;
}

void CPainterFilter::StopThread()
{
    if (!m_stopEvent) return;
    // Set first so that a preview message still queued is ignored by the canvas.
    SetPreviewStopped(1);
    // Stop is set before the wake-up, so the woken worker finds it and leaves without another
    // pass. The events are freed only after the thread has ended, since it still uses them.
    m_stopEvent->SetEvent();
    m_workEvent->SetEvent();
    m_thread.reset();  // waits for the routine
    m_workEvent.reset();
    m_stopEvent.reset();
    std::erase(PreviewingDialogs, m_dialog);
    m_dialog = nullptr;
}

void CPainterFilter::ApplyTo(CPainter* painter)
{
    if (!painter) painter = GetTargetPainter();
    if (!painter) return;
    // Held across the paste so that the worker cannot replace result halfway through.
    CSingleLock lock(&m_lock, true);
    if (!result.pixels) return;
    painter->ApplyFilterResult(&backup, result);
}

void CPainterFilter::RestoreTarget()
{
    CPainter* painter = GetTargetPainter();
    if (!painter || !backup.pixels) return;
    if (painter->GetLayerImage()) {
        painter->ApplyFilterResult(nullptr, backup);
        return;
    }
    // The pixels go back in place: the image keeps its rectangle and the painter its position.
    if (CArgbImage* image = painter->GetImage()) *image = backup;
    else return;
    painter->Invalidate(1);
    if (CScene* scene = FindScene())
        if (CWnd* canvas = scene->GetCanvas()) canvas->Invalidate(FALSE);
}

// Relies on backup and source being loaded already. The value is taken again because the worker
// may have ended before picking up the newest one. The two commands have to stand on either side
// of the pixel change to form the undo pair.
void CPainterFilter::ApplyToOne(CPainter& painter)
{
    CModifyObjectComand before(&painter, 0, 0);
    TakePending();
    Apply();
    {
        CSingleLock lock(&m_lock, true);
        result = work;
    }
    ApplyTo(&painter);
    if (CScene* scene = FindScene()) scene->UpdateAllViews(nullptr, ChangeKind::Objects);
    CModifyObjectComand after(&painter, 1, 0);
}

void CPainterFilter::Run(CRenderProgressDlg* progress, std::int32_t* cancel)
{
    CScene* scene = FindScene();
    if (!scene) return;
    std::vector<CGraphObj*> painters;
    scene->GetSelectedPainters(painters);
    CReplaceObjectsComand before(painters, 0, 0);
    TakePending();
    const int n = static_cast<int>(painters.size());
    for (int i = 0; i < n; ++i) {
        // Progress counts in thousandths of the painters begun: with 4 painters it goes 0, 250,
        // 500, 750.
        if (progress) progress->PostMessage(kRenderProgressMessage, 0, static_cast<LPARAM>(i) * 1000 / n);
        // GetKeyState follows the key messages this thread has taken from its queue, so Escape is
        // noticed only after pumping.
        PumpPendingMessages();
        // Stopping early keeps the painters already filtered; the closing command below is still
        // made, so undo covers them.
        if (GetKeyState(VK_ESCAPE) < 0 || (cancel && *cancel)) break;
        auto* painter = dynamic_cast<CPainter*>(painters[static_cast<std::size_t>(i)]);
        if (!painter || !painter->GetImage()) continue;
        {
            CSingleLock lock(&m_lock, true);
            backup = *painter->GetImage();
            if (!painter->GetSelectionImage(source)) source.Free();
        }
        Apply();
        CSingleLock lock(&m_lock, true);
        result = work;
        painter->ApplyFilterResult(&backup, result);
    }
    CReplaceObjectsComand after(painters, 1, 0);
    scene->UpdateAllViews(nullptr, ChangeKind::Objects);
}

namespace {

void RunInsideProgress(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
{
    static_cast<CPainterFilter*>(context)->Run(dialog, cancel);
}

}  // namespace

void RunPainterFilterObject(CPainterFilter& filter)
{
    auto* p0 = dynamic_cast<CPainter*>(GetSelectedPainter());
    if (!p0) return;
    filter.SetTargetPainter(p0);
    std::unique_ptr<CPainterFilterDlg> dialog(filter.CreateDialog());
    if (dialog) {
        ++OpenFilterDialogs;
        const INT_PTR answer = dialog->DoModal();
        --OpenFilterDialogs;
        // Must precede the restore: it takes the dialog off the preview list, so a late message
        // cannot paint over the restored pixels.
        filter.StopThread();
        filter.RestoreTarget();
        if (answer != IDOK) {
            if (CPainter* painter = filter.GetTargetPainter()) painter->Invalidate(1);
            if (CScene* scene = FindScene()) scene->UpdateAllViews(nullptr, ChangeKind::Objects);
            return;
        }
    } else {
        filter.LoadImagesFrom(*p0);
    }
    // Looked up again, because the painter may have left the scene while the dialog was open.
    CPainter* target = filter.GetTargetPainter();
    CScene* scene = FindScene();
    if (!target || !scene) return;
    std::vector<CGraphObj*> painters;
    scene->GetSelectedPainters(painters);
    // A floating layer forces the single path even with several painters selected, since Run
    // filters images and does not look at layers.
    if (target->GetLayerImage() || painters.size() <= 1) {
        filter.ApplyToOne(*target);
    } else {
        CRenderProgressDlg progress;
        // Has to be a CPainterFilter pointer, the type RunInsideProgress casts it back to.
        progress.m_context = &filter;
        progress.m_proc = RunInsideProgress;
        progress.DoModal();
    }
    if (dialog) {
        target->Invalidate(1);
        scene->UpdateAllViews(nullptr, ChangeKind::Objects);
    }
}
