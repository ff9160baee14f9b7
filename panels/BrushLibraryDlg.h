#pragma once

// The brush library window "Brush Style": one of the five brush libraries as a list of preview
// strips. A double click hands the selected brush to the window that registered itself with
// SetBrushLibraryWnd; the menus edit, rename, add and remove entries, switch libraries and
// import Photoshop brush files into "Photoshop Brushs". Created once, hidden, by the main frame.

#include "geometry/ArgbImage.h"
#include "paint/BrushLibrary.h"
#include "paint/BrushLibraryWnd.h"
#include "platform/Dialog.h"

#include <string>

class CImageListCtrl;

// "Brush Name": one edit control 555 holding the name.
class CBrushNameDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 224;
    static constexpr UINT kNameId = 555;
    explicit CBrushNameDlg(CWnd* parent = nullptr) : CDialog(kTemplateId, parent) {}
    std::string m_name;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

// The preview of a library entry, w x h: the strip at (2, 2) in a (h - 4) square, "X<k>" in red
// when the brush is drawn reduced, the name at the square's right + d, vertically centred.
void RenderLibraryItemBitmap(const CPaintBrush& brush, SIZE size, CArgbImage& out, int d = 40);

class CBrushLibraryDlg : public CDialog, public CBrushLibraryWindow {
public:
    static constexpr UINT kTemplateId = 145;
    static constexpr UINT kListId = 1161;
    static constexpr UINT kLibraryMenuId = 223;
    static constexpr UINT kItemMenuId = 1213;
    static constexpr UINT kImportCmd = 1724;
    static constexpr UINT kAddCmd = 1544;
    static constexpr UINT kNothingCmd = 1542;
    static constexpr int kItemHeight = 42;

    CBrushLibraryDlg();
    ~CBrushLibraryDlg() override;
    // The one library window (null before it is made and after it goes).
    static CBrushLibraryDlg* Instance();
    // Creates the window hidden, owned by the parent.
    BOOL CreateHidden(CWnd* parent);

    // Reads the current library and remakes every picture.
    void LoadLibrary();
    // Writes the library in use back, makes the library of the command current and shows it.
    void SwitchLibrary(UINT command);
    // The open-file dialog and the import of the chosen Photoshop brush file.
    void ImportPhotoshopBrushes();
    // Imports the file into "Photoshop Brushs"; a file that does not import leaves everything as
    // it was and says so.
    bool ImportFile(const std::string& path);

    void EditSelected();
    void RenameSelected();
    void AddNew();
    void RemoveSelected();
    // The selected entry (-1 when none).
    int Selected() const;

    CWnd* LibraryWindow() override { return this; }
    void ReplaceSelected(const CPaintBrush& brush) override;
    void AddBrush(const CPaintBrush& brush) override;

    CPaintBrushArray& Brushes() { return m_library.brushes; }
    CImageListCtrl* List() const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }

private:
    void ItemPicture(const CPaintBrush& brush, CArgbImage& out) const;
    void RemakeItem(int index);
    void AppendItem(const CPaintBrush& brush);
    void SendSelectedToTarget();
    void ShowLibraryMenu();
    // Writes the library back; a failure names the file in a message box.
    void WriteBack();
    void FitList();

    CBrushLibrary m_library;
};
