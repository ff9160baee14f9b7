/*
 * Keeps a document's path, title and modified state, and the list of views attached to it. The
 * base open and save handlers ignore their path and touch no file, so reading and writing are left
 * to overrides. Title changes travel through the views to their frames, and content changes reach
 * the views through UpdateAllViews.
 */
#include "platform/Document.h"

#include "platform/DocTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/FullPath.h"
#include "platform/MessageBox.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Views can outlive the document, so their back pointers are cleared.
    for (CView* view : m_views) view->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // Reset after DeleteContents, so that a change flagged while clearing does not survive.
    SetModifiedFlag(FALSE);
    ClearPathName();
    return TRUE;
}

void CDocument::ClearPathName()
{
    m_strPathName.clear();
    std::string title;
    if (m_pDocTemplate && m_pDocTemplate->GetDocString(title, CDocTemplate::docName) && !title.empty()) SetTitle(title);
    else SetTitle("Untitled");
}

BOOL CDocument::OnOpenDocument(const char*)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char*)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

// TRUE means the caller may go on to replace the contents; answering No returns it without saving.
BOOL CDocument::SaveModified()
{
    if (!IsModified()) return TRUE;
    const std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    switch (AfxMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return !m_strPathName.empty() && OnSaveDocument(m_strPathName.c_str());
    default: return TRUE;
    }
}

void CDocument::SetTitle(const std::string& title)
{
    m_strTitle = title;
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const std::string& path, BOOL addToRecent)
{
    // A relative path (from the command line) would name another file, or none, once the
    // current folder is another: the document, its title, the save question and the recent list
    // all name the file by its one full path.
    m_strPathName = AfxFullPath(path);
    // For "/a/b.txt" the title becomes "b.txt".
    SetTitle(std::filesystem::path(m_strPathName).filename().string());
    if (addToRecent && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view)
{
    // A view listed twice would get each update twice.
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    std::erase(m_views, view);
    // The view may have been added to another document since, and that newer link must stay.
    if (view && view->m_pDocument == this) view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CCmdTarget* hintObject)
{
    // A null sender updates every view. OnUpdate must not add or remove views here, as that would
    // invalidate the loop's iterators.
    for (CView* view : m_views)
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
}
