#pragma once

// "Choose Video Format": the compressor of an AVI file the user is about to write, with its
// quality, key frame interval and data rate where that compressor takes them. Installed as the
// AVI writer's chooser, owned by the window the writer is given.

#include "media/AviWriter.h"
#include "platform/Dialog.h"

class CChooseVideoFormatDlg : public CDialog {
public:
    enum { kTemplateId = 1498, kCompressorId = 1499, kQualityId = 1500, kKeyIntervalId = 1501, kDataRateId = 1502 };

    explicit CChooseVideoFormatDlg(CWnd* parent = nullptr);

    AviVideoFormat m_format;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableSettings();
};

// Makes the dialog the AVI writer's chooser.
void InstallVideoFormatChooser();
