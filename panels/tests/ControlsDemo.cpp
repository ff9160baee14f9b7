// The custom controls in one dialog on a real X server: a spin field, a drop-down field, a
// slider bar, two captioned sliders, a shadow editor, three picture buttons (one disabled) and
// an option list of four radio items. A test drives it with real pointer and key input; the
// program logs what its controls told it and, at Escape, what they hold, then grabs the screen.
//
//     panels_controls_demo <folder>
//
// It writes <folder>/places.txt (the screen rectangles of the parts, once shown), and at the
// end <folder>/log.txt and <folder>/controls.png.

#include "media/ImageFile.h"
#include "panels/BmpBtn.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/OptionListCtrl.h"
#include "panels/ShadowEyeCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ControlStyles.h"
#include "platform/Dialog.h"
#include "platform/Folders.h"
#include "platform/MessageMap.h"
#include "platform/Messages.h"
#include "platform/ResourceScript.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Template 9400 is loaded by main before the dialog is created, and the ids here are the contract
// with the code below: GetDlgItem looks up 1001 to 1009 and casts each to its control class, so an
// id and its class name must change together. The black frame 1010 only marks a place;
// DoDataExchange binds the option list to it.
const char* kScript = R"(
9400 DIALOG 0, 0, 260, 190
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Custom Controls"
FONT 8, "Verdana"
BEGIN
    LTEXT "Spin", -1, 7, 9, 40, 8
    CONTROL "", 1001, "EditCtrl", 0x1500 | WS_TABSTOP, 50, 7, 60, 14
    LTEXT "Drop-down", -1, 7, 27, 40, 8
    CONTROL "", 1002, "EditCtrl", 0x0500 | WS_TABSTOP, 50, 25, 60, 14
    CONTROL "", 1003, "CSliderCtrlBar", 0x0100, 7, 45, 110, 12
    CONTROL "Degree|%", 1004, "CSliderCtrlEdit", 0x0500, 7, 62, 120, 26
    CONTROL "Strength", 1005, "CSliderCtrlEdit", 0x0500, 7, 92, 120, 26
    CONTROL "", 1006, "ShadowEyeCtrl", 0, 140, 7, 60, 60
    CONTROL "Hold", 1007, "BmpBtnClass", 0x0200, 140, 75, 20, 20
    CONTROL "Check", 1008, "BmpBtnClass", 0, 165, 75, 20, 20
    CONTROL "Off", 1009, "BmpBtnClass", WS_DISABLED, 190, 75, 20, 20
    CONTROL "", 1010, "Static", SS_BLACKFRAME | SS_SUNKEN, 140, 100, 100, 30
    DEFPUSHBUTTON "OK", IDOK, 200, 170, 50, 14
END
)";

// Set once by main before the dialog exists; OnCancel reads it to place the screenshot and the
// log.
std::string g_folder;

// Collects one text line per event while it runs and writes them out only in OnCancel, followed by
// the controls' final values. The test compares these lines literally, so their wording is part of
// the interface between the two programs.
class DemoDialog : public CDialog {
public:
    DemoDialog() : CDialog(9400)
    {
        // All four radio items point at the same m_mode, which makes them one group. The list is
        // filled completely before data() is taken, because a later push_back could move the
        // elements.
        for (int i = 0; i < 4; ++i)
            m_items.push_back({"Demo" + std::to_string(i), 2000 + i, "Mode " + std::to_string(i + 1), CToolButtonInfo::kRadio, &m_mode, 0});
        m_list.SetItems(m_items.data(), 4, 30, 6);
        m_list.SetRadioBase(0);
    }
    std::vector<std::string> log;
    int m_mode = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The ids run in step with the pictures: id - 1007 gives Demo0, Demo1 and Demo2 for 1007,
        // 1008 and 1009. WritePictures must have saved those files before the dialog is created.
        for (int id : {1007, 1008, 1009}) {
            auto* b = dynamic_cast<CBmpBtn*>(GetDlgItem(id));
            b->SetButtonInfo({GetDataImagePath("Demo" + std::to_string(id - 1007)), 1, b->GetWindowText()});
            b->SetCheck(0);
        }
        auto* bar = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(1003));
        bar->SetRange(0, 100);
        // The test works out the expected end position from this start of 20 in 0..100, so both
        // must change together.
        bar->SetPos(20);
        dynamic_cast<CShadowEyeCtrl*>(GetDlgItem(1006))->SetPoint({0, 4.5f});
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1010, m_list); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT code = HIWORD(wParam);
        // Change codes are logged from whichever control sends them, but a plain command with code
        // 0 only from ids of 2000 up, which are the option items. Other code 0 commands stay out
        // of the log.
        if (code == CCN_BEGINCHANGE || code == CCN_CHANGE || code == CCN_ENDCHANGE || (LOWORD(wParam) >= 2000 && code == 0))
            log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(code));
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        log.push_back("notify " + std::to_string(h->idFrom) + " " + std::to_string(h->code));
        return CDialog::OnNotify(wParam, lParam, result);
    }
    // Enter commits a field and leaves the dialog open; Escape ends the run.
    void OnOK() override { log.push_back("enter"); }
    // The order matters: the picture and the values are taken while the child windows still exist,
    // the log is closed, and only then is the window destroyed. PostQuitMessage ends the loop in
    // main, which then returns 0.
    void OnCancel() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) screen->grabWindow(0).save(QString::fromStdString(g_folder + "/controls.png"));
        std::ofstream out(g_folder + "/log.txt");
        for (const std::string& line : log) out << line << "\n";
        out << "value 1001 " << dynamic_cast<CEditCtrl*>(GetDlgItem(1001))->GetValue() << "\n";
        out << "value 1003 " << dynamic_cast<CSliderCtrlBar*>(GetDlgItem(1003))->GetPos() << "\n";
        out << "value 1004 " << dynamic_cast<CSliderCtrlEdit*>(GetDlgItem(1004))->GetPos() << "\n";
        out << "check 1007 " << dynamic_cast<CBmpBtn*>(GetDlgItem(1007))->GetCheck() << "\n";
        out << "mode " << m_mode << "\n";
        out.close();
        DestroyWindow();
        PostQuitMessage(0);
    }

private:
    std::vector<CToolButtonInfo> m_items;
    COptionListCtrl m_list;
};

// Saves Demo0 to Demo6 into the Data folder under the module folder. main calls SetFolderOverride
// first, and creating the folder is harmless when it already exists.
void WritePictures()
{
    std::filesystem::create_directories(GetModuleFolder() + "/Data");
    const DWORD colours[] = {0xFFD04020, 0xFF2080D0, 0xFF30A040, 0xFFC0A020, 0xFF8040C0, 0xFF404040, 0xFF20A0A0};
    for (int i = 0; i < 7; ++i) {
        // A coloured square with a white diagonal, 16 x 16.
        std::vector<DWORD> px(256, colours[i]);
        // k * 16 + k is row k, column k: for k = 3 that is pixel 51 of the 256.
        for (int k = 0; k < 16; ++k) px[static_cast<std::size_t>(k * 16 + k)] = 0xFFFFFFFF;
        CImageFile file;
        file.Save(GetDataImagePath("Demo" + std::to_string(i)), 0, 0, 16, 16, px.data());
    }
}

// Writes a name and four screen coordinates separated by spaces. The test reads them back with >>,
// so a name must not contain a space.
void WritePlace(std::ostream& out, const std::string& name, CWnd* w)
{
    CRect r;
    w->GetWindowRect(&r);
    out << name << " " << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // Each failing step has its own exit code: 2 for a missing folder argument, 3 for a script
    // that does not load, 4 for a dialog that cannot be created.
    if (argc < 2) return 2;
    g_folder = argv[1];
    SetFolderOverride(g_folder);
    WritePictures();
    RegisterCustomControls(nullptr);
    std::string error;
    if (!CResourceScript::Load(kScript, &error)) return 3;
    DemoDialog dialog;
    if (!dialog.Create(9400)) return 4;
    dialog.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    // The condition never holds, so this pumps for its full limit and lets the dialog show and
    // settle before its rectangles are measured.
    PumpUntil([] { return false; }, 500);
    {
        std::ofstream places(g_folder + "/places.tmp");
        auto* spin = dynamic_cast<CEditCtrl*>(dialog.GetDlgItem(1001));
        WritePlace(places, "spinedit", &spin->m_edit);
        WritePlace(places, "spinup", &spin->m_button1);
        auto* bar = dynamic_cast<CSliderCtrlBar*>(dialog.GetDlgItem(1003));
        WritePlace(places, "bar", bar);
        // GetThumbRect answers in the bar's client coordinates, while the pointer is moved in
        // screen coordinates, hence the conversion.
        CRect thumb(bar->GetThumbRect());
        bar->ClientToScreen(&thumb);
        places << "barthumb " << thumb.left << " " << thumb.top << " " << thumb.right << " " << thumb.bottom << "\n";
        WritePlace(places, "row", dialog.GetDlgItem(1004));
        WritePlace(places, "hold", dialog.GetDlgItem(1007));
        WritePlace(places, "dialog", &dialog);
    }
    // The test polls for places.txt, so the list is written under another name and renamed once
    // the block above has closed the stream. A reader therefore finds either no file or the whole
    // list.
    std::filesystem::rename(g_folder + "/places.tmp", g_folder + "/places.txt");
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        bool taken = false;
        // Offers the message to the target window and then to each parent, ending with the first
        // window that is not a child. Once one of them takes it, it is neither translated nor
        // dispatched.
        for (CWnd* w = CWnd::FromHandle(msg.hwnd); w && !taken; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
            taken = w->PreTranslateMessage(&msg);
        if (!taken) {
            // Turns key presses into WM_CHAR messages, without which typed digits would not arrive
            // as characters.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return 0;
}
