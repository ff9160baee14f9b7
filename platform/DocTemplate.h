#pragma once

// The single-document template: one document, its frame and its view, created by class.

#include "platform/CmdTarget.h"
#include "platform/RuntimeClass.h"

#include <string>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    // A part of the template's string ("title\nname\nnew\nfilter\next\nid\ntype").
    BOOL GetDocString(std::string& out, DocStringIndex index) const;

    // Without a path: a new document (OnNewDocument); with one: opens it. Creates the frame and
    // view the first time. Returns the document, null when it failed.
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
    CDocument* GetDocument() const { return m_pOnlyDoc; }
    CFrameWnd* GetFrame() const { return m_pFrame; }
    UINT GetResourceId() const { return m_nIDResource; }

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CDocument* m_pOnlyDoc = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};

using CSingleDocTemplate = CDocTemplate;
