/*
 * Opens documents for a program that holds one document at a time. The first OpenDocumentFile call
 * creates the document, then a frame that receives the document and the view class through a
 * CCreateContext. Later calls reuse both and only replace the contents, after the document's
 * SaveModified has agreed.
 */
#include "platform/DocTemplate.h"

#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/ResourceScript.h"
#include "platform/View.h"

#include <sstream>

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

// The template owns the document; the frame is not deleted here.
CDocTemplate::~CDocTemplate() { delete m_pOnlyDoc; }

// Splits the resource string at newlines: for "Title\nDoc\nNew", index 1 yields "Doc". An empty
// middle part still returns TRUE, while an index past the last part returns FALSE with out
// cleared.
BOOL CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const
{
    out.clear();
    const std::string all = LoadResString(m_nIDResource);
    std::istringstream parts(all);
    std::string part;
    for (int i = 0; std::getline(parts, part, '\n'); ++i) {
        if (i == index) {
            out = part;
            return TRUE;
        }
    }
    return FALSE;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible)
{
    if (!m_pOnlyDoc) {
        m_pOnlyDoc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
        if (!m_pOnlyDoc) return nullptr;
        m_pOnlyDoc->m_pDocTemplate = this;
    } else if (!m_pOnlyDoc->SaveModified()) {
        return nullptr;
    }
    bool created = false;
    if (!m_pFrame) {
        m_pFrame = m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
        if (!m_pFrame) return nullptr;
        CCreateContext context;
        context.m_pNewViewClass = m_pViewClass;
        context.m_pCurrentDoc = m_pOnlyDoc;
        context.m_pNewDocTemplate = this;
        if (!m_pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
            m_pFrame = nullptr; // a frame that failed to create has deleted itself
            return nullptr;
        }
        created = true;
    }
    // Loading comes before InitialUpdateFrame, so the first view update finds the contents in
    // place.
    BOOL ok = path ? m_pOnlyDoc->OnOpenDocument(path) : m_pOnlyDoc->OnNewDocument();
    if (ok && path) m_pOnlyDoc->SetPathName(path);
    if (created) m_pFrame->InitialUpdateFrame(m_pOnlyDoc, makeVisible);
    return ok ? m_pOnlyDoc : nullptr;
}
