#pragma once

// The start-up picture ("Splash.GIF" of the shipped data folder) with the version text and a
// progress line that start-up updates between its steps. It closes itself after 5 seconds, or
// at the first key or mouse-button press anywhere in the program, which it consumes.

#include "platform/Dialog.h"

#include <string>

// The version the user is shown, on the splash picture and in the About box.
constexpr char kProgramVersionText[] = "10.03";

constexpr UINT IDD_SPLASH = 1324;
constexpr int IDC_SPLASH_VERSION = 173;
constexpr int IDC_SPLASH_PROGRESS = 463;

class CSplashWnd : public CDialog {
public:
    CSplashWnd();
    ~CSplashWnd() override;

    // Consumes (and closes the splash on) the first key or button press while it shows.
    static BOOL PreTranslateAppMessage(MSG* msg);
    static CSplashWnd* GetSplash();
    BOOL HasPicture() const { return m_bitmap != nullptr; }

    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static void HideSplash();
    HBITMAP m_bitmap = nullptr;
};

// Shows the splash window (no parent for start-up).
void ShowSplash(CWnd* parent = nullptr);
// Keeps the splash above the main window that start-up shows.
void RaiseSplash();
// Sets the progress line; does nothing when the splash is gone.
void SetSplashText(const std::string& text);
// The path of the splash picture.
std::string GetSplashPicturePath();
