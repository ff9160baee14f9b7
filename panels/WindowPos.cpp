/*
 * Writes a window's screen corner to the application profile and moves the window back there
 * later. Both ways go through SectionOf, so without a given name the caption must be the same at
 * both calls.
 */
#include "panels/WindowPos.h"

#include "platform/Profile.h"
#include "platform/Wnd.h"

namespace {

std::string SectionOf(CWnd* window, const std::string& section)
{
    return section.empty() ? window->GetWindowText() : section;
}

}  // namespace

void SaveWindowPos(CWnd* window, const std::string& section)
{
    if (!window || !window->GetSafeHwnd()) return;
    CRect rc;
    window->GetWindowRect(&rc);
    CProfile& profile = GetAppProfile();
    const std::string name = SectionOf(window, section);
    profile.WriteProfileInt(name, "Left", rc.left);
    profile.WriteProfileInt(name, "Top", rc.top);
}

void RestoreWindowPos(CWnd* window, const std::string& section)
{
    if (!window || !window->GetSafeHwnd()) return;
    CRect rc;
    window->GetWindowRect(&rc);
    const CProfile& profile = GetAppProfile();
    const std::string name = SectionOf(window, section);
    // Each axis falls back alone: with only Left stored as 40, a window at 10, 20 goes to 40, 20.
    const int left = profile.GetProfileInt(name, "Left", rc.left);
    const int top = profile.GetProfileInt(name, "Top", rc.top);
    window->SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}
