/*
 * Keeps a picture object's file name and shown part in step between the page's fields, the page's
 * members, the selected Image object and the image tool. User edits go from the fields through
 * Store into the members and from there into the object; a change made elsewhere comes back
 * through OnSceneChanged, SetPartRect and Load. Each path that alters the object is enclosed by
 * two snapshots, before and after, and then redraws the canvas and announces the change. TellTool
 * closes these paths, so the tool holds the same values for the next object.
 */
#include "tools/ImagePage.h"

#include "gif/ImageFileDlg.h"
#include "media/LoadPartDlg.h"
#include "media/PictureCheck.h"
#include "model/ImageObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"
#include "geometry/ValueControl.h"
#include "geometry/CanvasWindow.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "tools/ImageTool.h"
#include "tools/ToolManager.h"
#include "tools/ToolWindows.h"

#include <filesystem>

namespace {

// Label and pattern alternate between the bars, as in "ICO(*.ICO)" and "*.ico", and a double bar
// ends the list. A label without its pattern would shift every pair after it. Several patterns in
// one entry are parted by semicolons.
const char* const kImageFilter =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.PSD;*.TIF;*.EMF;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|GIF(*.GIF)|*.gif|"
    "BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|WMF(*.WMF)|*.wmf|EMF(*.EMF)|*.emf|"
    "TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";

}  // namespace

// The object must pass both tests, the type name and the cast, so an object of a derived class
// that reports another type name gives null here. Callers use the null to tell "only the tool's
// values change" from "edit the object".
CImageObj* GetCurrentImageObject()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    return current && current->GetTypeName() == "Image" ? dynamic_cast<CImageObj*>(current) : nullptr;
}

CImagePage::CImagePage() : CFileObjectPage(kTemplateId, kFileId, CImageTool::kId) {}

BOOL CImagePage::OnInitDialog()
{
    CFileObjectPage::OnInitDialog();
    // A control that is missing or of another class is skipped, so the page still opens without
    // the limit on that field.
    for (UINT id : {kLeftId, kTopId, kRightId, kBottomId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(0.0, 2048.0);
    ShowOpenButton(kOpenId, "Open Image File");
    // The hint is in place before the observer is attached, and Load comes last so that the fields
    // start from the members.
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    Load();
    return TRUE;
}

// One routine serves both directions: on a save the four fields fill the members, on a load the
// members fill the fields. A new part field needs its line here, or Store and Load pass it by.
void CImagePage::DoDataExchange(CDataExchange* dx)
{
    CFileObjectPage::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, static_cast<int>(kLeftId), m_left);
    DDX_EditCtrlInt(dx, static_cast<int>(kTopId), m_top);
    DDX_EditCtrlInt(dx, static_cast<int>(kRightId), m_right);
    DDX_EditCtrlInt(dx, static_cast<int>(kBottomId), m_bottom);
}

// The members must be set before Load, which shows what they hold.
void CImagePage::SetPartRect(const RECT& part)
{
    m_left = part.left;
    m_top = part.top;
    m_right = part.right;
    m_bottom = part.bottom;
    Load();
}

RECT CImagePage::GetPartRect()
{
    // Store first, so that a number typed but not yet reported by its field is part of the result.
    Store();
    return RECT{m_left, m_top, m_right, m_bottom};
}

BOOL CImagePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kLeftId:
    case kTopId:
    case kRightId:
    case kBottomId:
        // Other notifications from these fields go on to the base class, so only a finished edit
        // reaches the object and makes an undo step.
        if (code != CCN_ENDCHANGE) break;
        OnPartChanged();
        return TRUE;
    case kOpenId:
        if (code != BN_CLICKED) break;
        OpenImageFile();
        return TRUE;
    case kRestoreId:
        if (code != BN_CLICKED) break;
        OnRestoreSize();
        return TRUE;
    default:
        break;
    }
    return CFileObjectPage::OnCommand(wParam, lParam);
}

void CImagePage::OnSceneChanged()
{
    // With nothing or another kind of object selected the page keeps the file and part it showed
    // last, and the tool is not told anything.
    if (CImageObj* image = GetCurrentImageObject()) {
        m_fileName = image->GetFileName();
        const RECT part = image->GetPartRect();
        SetPartRect(part);
        TellTool();
    }
}

void CImagePage::OnPartChanged()
{
    // The object is given the members, not the fields, so they have to be read in before the
    // rectangle is built.
    Store();
    if (CImageObj* image = GetCurrentImageObject()) {
        { CModifyObjectComand before(image, 0, 0); }
        image->SetPartRect(RECT{m_left, m_top, m_right, m_bottom});
        image->Invalidate(1);
        { CModifyObjectComand after(image, 1, 0); }
        RedrawCanvas();
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    }
    TellTool();
}

void CImagePage::OnRestoreSize()
{
    CImageObj* image = GetCurrentImageObject();
    if (!image) return;
    { CModifyObjectComand before(image, 0, 0); }
    image->RestoreOriginalSize();
    // The part is read back from the object after the restore, so the page shows what the object
    // ended up with.
    SetPartRect(image->GetPartRect());
    image->Invalidate(1);
    { CModifyObjectComand after(image, 1, 0); }
    RedrawCanvas();
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    TellTool();
}

void CImagePage::OpenImageFile()
{
    std::string folder;
    // The home folder stands in both when no record can be loaded and when the record is empty.
    if (!LoadStringRecord("ImageFilePath", folder) || folder.empty()) folder = GetHomeFolder() + "/";
    CImageFileDlg dialog(TRUE, "*.tga", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT, kImageFilter, this);
    dialog.m_ofn.lpstrTitle = "Image File";
    dialog.m_ofn.lpstrInitialDir = folder;
    // The choice to load a part is offered only with an Image object selected, since the part
    // dialog below runs only for one.
    dialog.ShowLoadPart(GetCurrentImageObject() != nullptr);
    // Cancel leaves before anything is stored, the remembered folder included.
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    // A picture that cannot be shown changes nothing: the object keeps the picture it has.
    const std::string unreadable = UnreadablePictureText(path);
    if (!unreadable.empty()) {
        AfxMessageBox(unreadable);
    } else {
        SetFileName(path);
        if (CImageObj* image = GetCurrentImageObject()) {
            // The part stays all zeros unless the user asked for one, so the old picture's
            // rectangle is not carried over to the new file.
            RECT part{0, 0, 0, 0};
            if (dialog.m_bLoadPart) {
                CLoadPartDlg partDialog(this);
                partDialog.SetFileName(path);
                if (partDialog.DoModal() == IDOK) {
                    part = partDialog.GetPartRect();
                } else {
                    // Cancel there keeps the part the page showed.
                    part = RECT{m_left, m_top, m_right, m_bottom};
                }
            }
            SetPartRect(part);
            { CModifyObjectComand before(image, 0, 0); }
            // File and part are both set before OnAfterLoad runs, so whatever it works out rests
            // on the new values and not on the previous picture's.
            image->SetFileName(path);
            image->SetPartRect(part);
            image->OnAfterLoad();
            image->Invalidate(1);
            image->SetDirty(1);
            { CModifyObjectComand after(image, 1, 0); }
            RedrawCanvas();
            BroadcastFromCanvas(ChangeKind::ObjectAttributes);
            // Read back once more, because the object's part after loading may differ from the one
            // handed to it.
            SetPartRect(image->GetPartRect());
        }
        // Reached without a selected object too: the tool then takes the file for the next object
        // it makes.
        TellTool();
    }
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // The folder is remembered even when the picture was refused. "/pics/cat.png" has the parent
    // "/pics" and is stored as "/pics/"; a file in the root has the parent "/", which is kept as
    // it is. A path with no folder leaves the old record alone.
    if (!parent.empty()) SaveStringRecord("ImageFilePath", parent.back() == '/' ? parent : parent + "/");
}
