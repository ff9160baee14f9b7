/*
 * Drags out Movie objects and keeps its own copy of the page's file name and start frame, so that
 * the values outlast the page. OnOptionsChanged copies them from the page, CreateOptionsPanel
 * fills a new page from them or from the selected Movie, and a press uses them for the object it
 * creates.
 */
#include "tools/MovieTool.h"

#include "model/MovieObject.h"
#include "tools/MenuItemList.h"
#include "tools/MovieObjectDlg.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolManager.h"

#include <memory>

CMovieTool::CMovieTool() : CFileObjectTool(kId, "VIDEO", "Create Movie Object", "Create Movie Object") {}

CMovieObjectDlg* CMovieTool::GetPage() const
{
    return dynamic_cast<CMovieObjectDlg*>(GetOptionsPanel());
}

CWnd* CMovieTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CMovieObjectDlg>();
    page->SetFileName(m_fileName);
    if (CMovieObject* movie = GetCurrentMovieObject()) {
        page->SetTotalFrames(movie->GetFrameCount());
        page->SetStartFrame(movie->GetStartFrame());
    } else {
        // What the user typed before there was a movie waits for the next one.
        page->SetStartFrame(m_startFrame);
    }
    return MountOptionsPage(std::move(page));
}

void CMovieTool::OnOptionsChanged(CGraphObj*)
{
    if (CMovieObjectDlg* page = GetPage()) {
        m_fileName = page->GetFileName();
        m_startFrame = page->GetStartFrame();
    }
}

void CMovieTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CMovieObjectDlg* page = GetPage();
    if (m_fileName.empty()) {
        // Nothing is made without a video: the press asks for one instead.
        if (page) page->OnOpenVideoFile();
        return;
    }
    CreateShapeByDrag(flags, *point, 0, "Movie", m_fileName, 0, m_startFrame);
    // The page is looked up again because the pointer fetched at the top would dangle if creating
    // the object had replaced the panel.
    if (CMovieObject* movie = GetCurrentMovieObject())
        if ((page = GetPage())) page->SetTotalFrames(movie->GetFrameCount());
}

void CMovieTool::GetMenuItems(CMenuItemList* items)
{
    if (!items) return;
    items->SetSize(1);
    (*items)[0] = CMenuItem();
    (*items)[0].caption = "Open Movie File...";
    (*items)[0].onCommand = [] {
        // The tool is found when the entry is chosen, not captured when the list is filled, so the
        // entry does nothing if another tool is current by then.
        if (auto* tool = dynamic_cast<CMovieTool*>(GetCurrentToolResolved()))
            if (CMovieObjectDlg* page = tool->GetPage()) page->OnOpenVideoFile();
    };
}
