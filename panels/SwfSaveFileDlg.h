#pragma once

// The save dialog of the Flash (SWF) export: the movie's frame rate, whether frames go in as JPEG
// and at which quality, and the bit rate of the MP3 sound.

#include "platform/FileDialog.h"
#include "platform/MessageMap.h"

class CSwfSaveFileDlg : public CFileDialog {
public:
    enum { IDD = 1356, IDC_RATE = 719, IDC_QUALITY = 1229, IDC_JPEG = 950, IDC_BITRATE = 561 };

    // The bit rate starts at the sound recording settings' MP3 bit rate.
    CSwfSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                    CWnd* parent);

    void SetFrameRate(int rate) { m_rate = rate; }
    int GetFrameRate() const { return m_rate; }
    // kbit/s of the chosen entry.
    int GetBitrate() const;

    int m_rate = 30;
    int m_quality = 75;
    int m_jpeg = 1;
    int m_bitrateIndex = 0;

    class CPage : public CDialog {
    public:
        explicit CPage(CSwfSaveFileDlg& owner) : m_owner(owner) {}
        BOOL OnInitDialog() override;
        void DoDataExchange(CDataExchange* dx) override;

    protected:
        afx_msg void OnChange();
        DECLARE_MESSAGE_MAP()

    private:
        CSwfSaveFileDlg& m_owner;
    };

private:
    CPage m_page;
};
