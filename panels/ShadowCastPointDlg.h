#pragma once

// "Modify shadow cast point": the light point that casts a shadow of type Cast, x and y on an
// eye control and the height z on a slider. It changes no object: after every change it posts
// message 1315 to its target, which reads the point back and applies it. One instance serves
// the whole program (GetShadowCastPointDlg), so the last point stays between runs.

#include "geometry/Vector3f.h"
#include "platform/Dialog.h"

#include <cstdint>

// Posted to the target of the cast point and light dialogs after each change.
constexpr UINT WM_POINT_CHANGED = 1315;

class CShadowCastPointDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1429;
    static constexpr UINT kEyeId = 610;
    static constexpr UINT kHeightId = 272;

    CShadowCastPointDlg();

    void SetCastPoint(const CVector3f& point);
    void GetCastPoint(CVector3f& point);
    // Controls to members, then 1315 to the target when there is one.
    void NotifyTarget();

    std::int32_t m_z = 0;
    CVector3f m_castPoint{0.0f, 0.0f, 0.0f};
    CWnd* m_target = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

CShadowCastPointDlg& GetShadowCastPointDlg();
