/*
 * Makes new picture objects by dragging on the canvas and supplies the options page and menu that
 * go with them. The tool and its page each hold a file name and a part: CreateOptionsPanel fills a
 * new page, and OnOptionsChanged copies the page's values back, so a later press uses the file
 * last chosen there.
 */
#include "tools/ImageTool.h"

#include "model/GraphObj.h"
#include "model/ImageObj.h"
#include "model/Scene.h"
#include "tools/ImagePage.h"
#include "tools/MenuItemList.h"
#include "tools/RectTool.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolManager.h"

#include <memory>

namespace {

// The main menu's "Convert to Paint Object".
constexpr int kConvertToPainterCommand = 32839;

// Null when there is no tool, no page, or a page of another class.
CImagePage* PageOf(CTool* tool)
{
    return tool ? dynamic_cast<CImagePage*>(tool->GetOptionsPanel()) : nullptr;
}

}  // namespace

CImageTool::CImageTool() : CFileObjectTool(kId, "IMAGE", "Create Image object", "Create Image object") {}

CWnd* CImageTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CImagePage>();
    page->SetFileName(m_fileName);
    // The selected image's own file and part win over the name the tool remembers.
    if (CImageObj* image = GetCurrentImageObject()) {
        page->SetFileName(image->GetFileName());
        page->SetPartRect(image->GetPartRect());
    }
    return MountOptionsPage(std::move(page));
}

void CImageTool::OnOptionsChanged(CGraphObj*)
{
    if (CImagePage* page = PageOf(this)) {
        m_fileName = page->GetFileName();
        m_part = page->GetPartRect();
    }
}

void CImageTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CreateShapeByDrag(flags, *point, 0, "Image", m_fileName, 0);
    // Without a picture file the page asks for one at once, and the new object gets it.
    if (m_fileName.empty())
        if (CImagePage* page = PageOf(this)) page->OpenImageFile();
    ShowAfterCreateWizard();
}

void CImageTool::GetMenuItems(CMenuItemList* items)
{
    if (!items) return;
    items->SetSize(2);
    (*items)[0] = CMenuItem();
    (*items)[0].caption = "Open Image File...";
    (*items)[0].onCommand = [] {
        // The tool is looked up when the item is chosen, not when the menu is built; if its page
        // is no image page, nothing happens.
        if (CImagePage* page = PageOf(GetCurrentToolResolved())) page->OpenImageFile();
    };
    (*items)[1] = CMenuItem();
    (*items)[1].command = kConvertToPainterCommand;
    (*items)[1].isEnabled = [] {
        CGraphObj* current = GetScene().GetCurrentObject();
        return current && current->GetTypeName() != "Movie" && current->GetTypeName() != "Painter" ? 1 : 0;
    };
}
