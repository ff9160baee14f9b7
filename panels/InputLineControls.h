#pragma once

// The audio page's eight radio and volume pairs, one per input of the chosen card: the radio
// picks the recorded input, the slider sets its volume. Only the checked input's slider reaches
// the mixer; the others show the mixer's values.

class CDialog;
class CSliderCtrl;
class CWnd;

constexpr int kInputLinePairs = 8;

struct CInputLineControls {
    CSliderCtrl* sliders[kInputLinePairs] = {};
    CWnd* radios[kInputLinePairs] = {};
    // Pairs shown: the card's inputs, at most eight.
    int count = 0;
    // The position of the checked input's slider, which the silence detection reads.
    int currentVolume = 0;
};
CInputLineControls& GetInputLineControls();

// Binds the page's sliders 506 ... 527 and radios 1105 ... 1112 and shows the inputs.
int MapInputLineControls(CDialog* page);
// Shows one pair per input (caption, range and volume) and hides the rest; 0 when the card
// cannot be read.
int ShowInputLines(CSliderCtrl* const sliders[kInputLinePairs], CWnd* const radios[kInputLinePairs]);
// write: the slider's position becomes the input's volume; read: every shown slider takes its
// input's volume from the mixer. Either way the current volume is the slider's position.
void SyncInputLine(bool write, int index);
int GetCurrentVolume();
