#pragma once

// What the tests of the hand-edited lattice forms (Free form, Grid Form, Lens Form) share: a
// canvas window whose queue the effect's mouse loop reads, and the effect page holding the
// effect's settings panel.

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffect.h"
#include "panels/CustomControls.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include "NotifyCountingPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The canvas the effect's loop captures. The input is posted first and the press handed to
// TrackPreview last, as the FFD tool hands over its button-down: the loop then reads the moves
// and the release from the queue.
class CTrackingCanvas {
public:
    // The window, and the effect's change callback counting into `changes`.
    ::testing::AssertionResult Open(CFormEffect& effect, int width, int height)
    {
        ResetMessageQueue();
        if (!window.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, width, height, nullptr, 0))
            return ::testing::AssertionFailure() << "no canvas window";
        PumpWaitingMessages();
        effect.SetChangeCallback([this] { ++changes; });
        return ::testing::AssertionSuccess();
    }
    void Close()
    {
        ::ReleaseCapture();
        window.DestroyWindow();
        ResetMessageQueue();
    }
    void Post(UINT message, int x, int y, WPARAM w = 0) { ::PostMessage(window.m_hWnd, message, w, At(x, y)); }
    // Moves through the points with the button down and releases at the last of them (at the
    // press when there are none); what TrackPreview answered. The loop lets the capture go.
    int Stroke(CFormEffect& effect, UINT flags, POINT press, const std::vector<POINT>& moves)
    {
        POINT last = press;
        for (const POINT& p : moves) {
            Post(WM_MOUSEMOVE, p.x, p.y);
            last = p;
        }
        Post(WM_LBUTTONUP, last.x, last.y);
        const int answer = effect.TrackPreview(flags, &window, press.x, press.y);
        EXPECT_EQ(::GetCapture(), nullptr);
        return answer;
    }

    CWnd window;
    int changes = 0;
};

// The effect's settings panel on a page that counts the panel's notifications.
template <class Panel>
class CPanelOnPage {
public:
    ::testing::AssertionResult Open(CFormEffect& effect)
    {
        RegisterCustomControls(nullptr);
        if (!page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0))
            return ::testing::AssertionFailure() << "no effect page";
        dialog = effect.CreateSettingsDialog(&page);
        panel = dynamic_cast<Panel*>(dialog.get());
        if (!panel) return ::testing::AssertionFailure() << "the effect made no panel of the expected kind";
        return ::testing::AssertionSuccess();
    }
    void Close()
    {
        dialog.reset();
        panel = nullptr;
        page.DestroyWindow();
    }
    void Click(int id) { panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    CNotifyCountingPage page;
    std::unique_ptr<CEffectSettingsDlg> dialog;
    Panel* panel = nullptr;
};
