#pragma once

// "Effect Setup of the Predefined KeyFrames ": an entrance, a stay span and an exit made of the
// In/Out presets, laid on one object from a frame on. The object and the project grow when the
// pattern runs past their ends. The chosen presets are kept in the profile ("Predefine key
// frames"), also when the dialog is cancelled.

#include "panels/PageDialogs.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"

class CGraphObj;

class CPredefKeyFramesDlg : public CDialog, public CPredefinedEffectsDialog {
public:
    enum {
        IDD = 1368,
        kInTime = 418,
        kStayTime = 422,
        kOutTime = 425,
        kInEffect = 371,
        kOutEffect = 403,
    };

    explicit CPredefKeyFramesDlg(CWnd* parent = nullptr);
    ~CPredefKeyFramesDlg() override;

    INT_PTR DoModal() override { return CDialog::DoModal(); }
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Writes the presets as keys on the object from frame start on, with one undo step.
    void Apply(CGraphObj* object, int start) override;

    int m_inTime = 6;
    int m_stayTime = 6;
    int m_outTime = 6;
    int m_inEffect = 2;
    int m_outEffect = 3;

protected:
    afx_msg void OnInEffectChange();
    afx_msg void OnOutEffectChange();
    DECLARE_MESSAGE_MAP()
};

// Lists the presets of a kind in a combo box and selects the one of id (none when absent).
void FillInOutEffectCombo(CWnd* dialog, int comboId, int kind, int selectedId);
// The preset id of the combo's selection, -1 without one.
int SelectedInOutEffect(CWnd* dialog, int comboId);

// Makes the dialog the one the transform page's "Predefined Effects" button opens.
void InstallPredefKeyFramesDialog();
// What the Key Frame Effect command and the objects wizard do: the dialog on the selected object,
// applied from its first frame on OK. Nothing without a selected object.
void RunPredefKeyFramesOnCurrentObject(CWnd* parent);
