#pragma once

// What the control tests share: a dialog that records what its controls tell it, and a pump
// that runs the queue the way the application's loop does (PreTranslateMessage first).

#include "panels/CustomControls.h"
#include "platform/Dialog.h"
#include "platform/MessageKeys.h"
#include "platform/MessageMap.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/ResourceScript.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ControlEvent {
    UINT message = 0;  // WM_COMMAND or WM_NOTIFY
    int id = 0;
    UINT code = 0;
    bool operator==(const ControlEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ControlEvent& e)
{
    return os << (e.message == WM_COMMAND ? "command " : "notify ") << e.id << ":" << e.code;
}

// Records every WM_COMMAND and WM_NOTIFY it is sent (posted commands too, once dispatched).
class CRecorderDialog : public CDialog {
public:
    explicit CRecorderDialog(UINT templateId = 0) : CDialog(templateId) {}
    std::vector<ControlEvent> events;
    std::vector<UINT> Codes(int id) const
    {
        std::vector<UINT> out;
        for (const ControlEvent& e : events)
            if (e.id == id) out.push_back(e.code);
        return out;
    }
    std::vector<UINT> Notes(int id) const
    {
        std::vector<UINT> out;
        for (const ControlEvent& e : events)
            if (e.id == id && e.message == WM_NOTIFY) out.push_back(e.code);
        return out;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        events.push_back({WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) return TRUE;
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        events.push_back({WM_NOTIFY, static_cast<int>(h->idFrom), h->code});
        return CDialog::OnNotify(wParam, lParam, result);
    }
};

// A plain window that records the same, for owners that are not the parent.
class CRecorderWnd : public CWnd {
public:
    std::vector<ControlEvent> events;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        events.push_back({WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        events.push_back({WM_NOTIFY, static_cast<int>(h->idFrom), h->code});
        return TRUE;
    }
};

// Runs what is queued as the application's loop does: PreTranslateMessage up the parents first.
inline void Pump()
{
    for (int idle = 0; idle < 3;) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ++idle;
            continue;
        }
        idle = 0;
        bool taken = false;
        for (CWnd* w = CWnd::FromHandle(msg.hwnd); w && !taken; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
            taken = w->PreTranslateMessage(&msg);
        if (!taken) DispatchMessage(&msg);
    }
}

inline void PostMouse(CWnd* wnd, UINT message, int x, int y, WPARAM flags = MK_LBUTTON)
{
    if (message == WM_LBUTTONUP) flags &= ~MK_LBUTTON;
    PostMessage(wnd->m_hWnd, message, flags, MAKELPARAM(x, y));
}

inline void Click(CWnd* wnd, int x, int y)
{
    PostMouse(wnd, WM_LBUTTONDOWN, x, y);
    PostMouse(wnd, WM_LBUTTONUP, x, y);
    Pump();
}

inline void TypeChars(CWnd* wnd, const std::string& text)
{
    for (char c : text) PostMessage(wnd->m_hWnd, WM_CHAR, static_cast<unsigned char>(c), 1);
    Pump();
}

inline void PressKey(CWnd* wnd, UINT vk)
{
    PostMessage(wnd->m_hWnd, WM_KEYDOWN, vk, 1);
    Pump();
}

// Every control test starts with the classes registered, no scripted answers and an empty queue.
class ControlTest : public ::testing::Test {
protected:
    // Every test starts with no scripted answers, no queued messages, no key remembered as down
    // and a profile of its own: a key one test pressed without releasing it would otherwise
    // still be "held" in the next, and a setting one test chose (the timeline's scale, "Load
    // Part" ticked) would change what the next one sees.
    void SetUp() override
    {
        RegisterCustomControls(nullptr);
        CModalScript::Reset();
        ResetMessageQueue();
        ResetRecordedKeys();
        m_profilePath = GetAppProfile().GetPath();
        GetAppProfile().SetPath(m_folder.File("VLM.ini"));
    }
    void TearDown() override
    {
        CModalScript::Reset();
        ResetMessageQueue();
        ResetRecordedKeys();
        GetAppProfile().SetPath(m_profilePath);
    }
    static void LoadScript(const char* script)
    {
        std::string error;
        ASSERT_TRUE(CResourceScript::Load(script, &error)) << error;
    }
    CTestFolder m_folder;

private:
    std::string m_profilePath;
};
