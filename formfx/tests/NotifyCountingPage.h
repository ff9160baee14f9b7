#pragma once

// The effect page's stand-in for the settings panels' tests: counts the panel's notifications
// by code.

#include "formfx/EffectSettingsDlg.h"
#include "platform/Wnd.h"

class CNotifyCountingPage : public CWnd {
public:
    int changed = 0, resetKeys = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_CHANGED)) ++changed;
        if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_RESET_KEYS)) ++resetKeys;
        return CWnd::OnNotify(wParam, lParam, result);
    }
};
