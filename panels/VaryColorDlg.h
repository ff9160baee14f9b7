#pragma once

// The "Gradient" page of the colour and texture window: the ramp editor, the selected stop's
// colour swatch, "Frequency", "Direction" (with its dial), "Type" and the favourite ramps
// ("VaryColor.dat"). Every finished change goes to the window as a gradient FillNotify.

#include "paint/Gradient.h"
#include "panels/FavoriteFillDlg.h"

class CVaryColorDlg : public CFavoriteFillDlg {
public:
    static constexpr UINT kTemplateId = 128;
    static constexpr UINT kRampId = 366;
    static constexpr UINT kStopSwatchId = 362;
    static constexpr UINT kFrequencyId = 370;
    static constexpr UINT kDirectionId = 396;
    static constexpr UINT kTypeId = 446;

    explicit CVaryColorDlg(CWnd* parent = nullptr);
    BOOL CreatePage(CWnd* parent) { return Create(kTemplateId, parent); }

    void SetGradient(const CGradient& ramp);
    void SyncCurrent() override;

    CGradient gradient;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SendGradient(int subCode);
    void RepaintRamp();
};
