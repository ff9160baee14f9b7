#pragma once

// Dialogs made from templates: controls placed in dialog units of the dialog's font, modal
// (DoModal returns the button that ended it) or modeless, and child dialogs used as pages.

#include "platform/ResourceScript.h"
#include "platform/Wnd.h"

#include <functional>
#include <string>

class CDataExchange;

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog until it ends; IDOK, IDCANCEL or the value given to EndDialog, -1 when
    // the template is missing.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless (or as a page when its template has WS_CHILD).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void PostNcDestroy() override {}

    // Dialog units of this dialog's font to pixels.
    void MapDialogRect(RECT* rect) const;
    CSize GetBaseUnits() const { return m_baseUnits; }
    // The client size the template asks for, in pixels (zero before the window exists).
    CSize GetTemplateSize() const { return m_templateSize; }
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(CWnd* control);
    // The button that Enter presses (IDOK unless a template says otherwise).
    int GetDefID() const;
    void SetDefID(int id) { m_defaultId = id; }
    BOOL IsModal() const { return m_modal; }
    // A progress dialog that closes itself when its work is done runs its own loop even in a
    // headless run, and takes no scripted answer.
    virtual bool EndsItself() const { return false; }
    UINT GetTemplateId() const { return m_nIDTemplate; }

    // The pixel size of the dialog units (x: 4 units, y: 8 units) of a template's font.
    static CSize BaseUnitsFor(int pointSize, const std::string& face);
    // How many dialogs' modal loops are on the stack now, an ended dialog's among them until its
    // DoModal has returned: a window they were opened over must outlive them.
    static int ModalLoopsRunning();

protected:
    afx_msg LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOkCommand() { OnOK(); }
    afx_msg void OnCancelCommand() { OnCancel(); }
    afx_msg void OnCloseWindow() { OnCancel(); }
    DECLARE_MESSAGE_MAP()

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    int m_nModalResult = -1;
    bool m_modal = false;
    bool m_ended = false;
    int m_defaultId = IDOK;
    CSize m_baseUnits{6, 13};
    CSize m_templateSize;
    CFont m_font;
};

// Moves values between a dialog's controls and its members (UpdateData).
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    BOOL m_bFailed = FALSE;
    // Stops the exchange (a value did not validate).
    void Fail() { m_bFailed = TRUE; }
};

// The translation of a message taken from the queue while a dialog runs: the windows from the
// message's own up to its top-level window, each asked by PreTranslateMessage (so that Enter and
// Escape reach the dialog), not the application's. True when one took it.
BOOL AfxPreTranslateInDialog(MSG* msg);

// Whether a dialog now runs modal over an owner it keeps from the user (one that leaves its owner
// usable does not count).
bool AfxModalDialogRunning();

// Told as every modal run of a dialog begins, and once it has ended with its end code: where the
// program keeps what a dialog that was not answered with OK must leave as it found it. Runs
// nest; each begun is followed by its ended. One watch for the process; empty ones remove it.
struct ModalRunWatch {
    std::function<void()> begun;
    std::function<void(INT_PTR result)> ended;
};
void SetModalRunWatch(ModalRunWatch watch);

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the group that starts at the id (-1: none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_Slider(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue);
