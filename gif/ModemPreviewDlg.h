#pragma once

// The window of Preview mode: one frame exactly as the GIF export writes it (reduced, cropped,
// dithered), beside the unreduced rendering when asked, the size of the GIF the export would
// write and the time a modem of a chosen speed needs to download it; stepping and playing.

#include "gif/Player.h"
#include "gif/PreviewImageCtrl.h"
#include "model/SceneObserver.h"
#include "platform/Bitmap.h"
#include "platform/Dialog.h"
#include "platform/ScrollBar.h"

#include <memory>
#include <string>
#include <vector>

class CDibImage;
class CPaletteDlg;

constexpr UINT kModemPreviewTemplate = 1329;
constexpr int kModemCount = 6;
constexpr int kDefaultModem = 3;

struct ModemSpeed {
    const char* name;
    int speed;  // bytes per second = speed x 12.8
};
const ModemSpeed& GetModem(int index);
// A stored modem index outside the table counts as the default.
int ValidModemIndex(int stored);
// "File Size: 1234,567 bytes".
std::string FormatFileSize(std::size_t size);
// "DownLoad (56 K Modem): 0'1\"".
std::string FormatDownloadTime(std::size_t size, int modem);
// "Preview [ Frame 1 /  3 ]".
std::string FormatPreviewTitle(int index, int count);
// Rebuilds the preview window while one is open (after a settings change or its undo).
void RebuildOpenPreview();
// The length of the GIF that the export command would write now, 0 when encoding fails.
std::size_t ComputeExportSize();

class CModemPreviewDlg : public CDialog {
public:
    explicit CModemPreviewDlg(CWnd* parent = nullptr);
    ~CModemPreviewDlg() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    void ShowFrame(int index);
    void ShowTimelineFrame(int index);
    void FirstFrame();
    void PreviousFrame();
    void NextFrame();
    void LastFrame();
    void Play();
    void StopPreview();
    // Prepares the frames again and redraws (after palette edits).
    void RebuildFrames();
    // The dither handler followed by the show-unreduced handler (after settings and undo).
    void Rebuild();
    void SetModem(int index);
    int GetModemIndex() const { return m_modem; }

    int GetCurrentFrame() const { return m_current; }
    std::size_t GetFileSize() const { return m_size; }
    const std::string& GetSizeText() const { return m_sizeText; }
    const std::string& GetDownloadText() const { return m_downloadText; }
    const std::string& GetTitleText() const { return m_title; }
    bool IsStopped() const { return m_stopped != 0; }
    bool IsPlaying() const { return m_player && m_player->IsRunning(); }
    CPreviewImageCtrl& GetImageCtrl() { return m_image; }
    CPaletteDlg* GetPaletteWindow() const { return m_palette.get(); }
    // Destroys the window, and deletes it, at once, or when its playback has ended if that runs
    // further up the stack (a mode change reached through the player's own message pump).
    void DestroyAndDelete();
    // The palette index under the mouse, as the image control last reported it.
    int GetIndexUnderMouse() const { return m_indexUnderMouse; }

    static int s_showUnreduced;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnDitherChange();
    afx_msg void OnShowUnreduced();
    afx_msg void OnSelectModem();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg LRESULT OnPaletteIndex(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    class Observer : public CSceneObserver {
    public:
        explicit Observer(CModemPreviewDlg& dlg) : m_dlg(dlg) {}
        void OnUpdate() override;

    private:
        CModemPreviewDlg& m_dlg;
    };
    static void ShowFrameCallback(void* context, int index);
    // False when the user cancelled drawing the frames: nothing else is prepared then.
    bool PrepareFrames();
    void ComputeSize();
    void ShowPaletteInForce();
    void TogglePaletteWindow();
    void UpdateTitle();
    void RefreshControls();
    void Layout();
    void UpdateScrollBars();
    void Scroll(bool vertical, UINT code, UINT pos);
    void PlaceModemButton();
    int FrameCount() const;

    Observer m_observer;
    CScrollBar m_vertical;
    CScrollBar m_horizontal;
    CPreviewImageCtrl m_image;
    int m_current = 0;
    std::string m_downloadText;
    std::string m_sizeText;
    std::string m_title;
    int m_stopped = 1;
    int m_modem = kDefaultModem;
    std::size_t m_size = 0;
    bool m_refreshing = false;
    bool m_deleteAfterPlay = false;
    int m_indexUnderMouse = -1;
    std::unique_ptr<std::vector<CDibImage*>> m_frames;
    std::unique_ptr<CPlayer> m_player;
    std::unique_ptr<CPlayerFrameNotify> m_notify;
    std::unique_ptr<CPaletteDlg> m_palette;
    CBitmap m_modemPicture;
};
