/*
 * Ties the sound card's inputs to a page's sliders and radios and passes volumes both ways.
 * MapInputLineControls looks up the controls, ShowInputLines stores them in one shared record and
 * fills them, and SyncInputLine later works from that record. The record holds plain pointers it
 * does not own, so a new page must be mapped before anything is synchronised.
 */
#include "panels/InputLineControls.h"

#include "media/InputLines.h"
#include "platform/Dialog.h"
#include "platform/SliderCtrl.h"

namespace {

constexpr int kSliderIds[kInputLinePairs] = {506, 509, 512, 515, 518, 520, 523, 527};
constexpr int kFirstRadioId = 1105;

}  // namespace

CInputLineControls& GetInputLineControls()
{
    static CInputLineControls controls;
    return controls;
}

int MapInputLineControls(CDialog* page)
{
    CSliderCtrl* sliders[kInputLinePairs] = {};
    CWnd* radios[kInputLinePairs] = {};
    for (int i = 0; i < kInputLinePairs; ++i) {
        sliders[i] = static_cast<CSliderCtrl*>(page->GetDlgItem(kSliderIds[i]));
        radios[i] = page->GetDlgItem(kFirstRadioId + i);
    }
    return ShowInputLines(sliders, radios);
}

int ShowInputLines(CSliderCtrl* const sliders[kInputLinePairs], CWnd* const radios[kInputLinePairs])
{
    CInputLineControls& controls = GetInputLineControls();
    for (int i = 0; i < kInputLinePairs; ++i) {
        controls.sliders[i] = sliders[i];
        controls.radios[i] = radios[i];
    }
    CInputLineList lines;
    const int found = EnumInputLines(lines);
    controls.count = static_cast<int>(lines.size());
    for (int i = 0; i < kInputLinePairs; ++i) {
        const bool shown = i < controls.count;
        if (shown) {
            const CInputLine& line = lines[static_cast<std::size_t>(i)];
            if (sliders[i]) {
                // The range goes in first, since a slider limits its position to the range it has
                // at that moment.
                sliders[i]->SetRange(line.minimum, line.maximum, TRUE);
                sliders[i]->SetPos(line.volume);
            }
            if (radios[i]) radios[i]->SetWindowText(line.name);
        }
        if (sliders[i]) sliders[i]->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        if (radios[i]) radios[i]->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    // Cut to the array size so that the index test in SyncInputLine stays within bounds: 10 inputs
    // show 8 pairs and leave count at 8.
    if (controls.count > kInputLinePairs) controls.count = kInputLinePairs;
    return found;
}

void SyncInputLine(bool write, int index)
{
    CInputLineControls& controls = GetInputLineControls();
    if (controls.count <= 0 || index < 0 || index >= controls.count || !controls.sliders[index]) return;
    if (write) {
        SetInputLineVolume(index, controls.sliders[index]->GetPos());
    } else {
        CInputLineList lines;
        EnumInputLines(lines);
        // The inputs are read afresh and may be fewer than when the page was mapped, hence the
        // second limit.
        for (int i = 0; i < controls.count && i < static_cast<int>(lines.size()); ++i)
            if (controls.sliders[i]) controls.sliders[i]->SetPos(lines[static_cast<std::size_t>(i)].volume);
    }
    controls.currentVolume = controls.sliders[index]->GetPos();
}

int GetCurrentVolume() { return GetInputLineControls().currentVolume; }
