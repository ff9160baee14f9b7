#pragma once

// The recording side of a sound card's mixer, over ALSA's simple mixer: the inputs that can be
// recorded (microphone, line in, CD ...) with their capture volumes, and the control that picks
// which of them is recorded.
//
// Mixer number n is the n-th card that has a capture device, in the order of
// GetWaveInDeviceNames. The inputs are the simple elements with a capture volume, in element
// order. The picking control is a capture-source enumeration or an exclusive capture group
// (single select), else the independent capture switches (multiple select).

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CMixerSource {
    std::string name;
    long minimum = 0;
    long maximum = 0;
    // One value per channel (one for a control that sets all channels alike).
    std::vector<long> values;
};

struct CMixerSelectControl {
    bool singleSelect = true;
    std::vector<std::string> items;
    // Per item, one value per channel: 1 when the item is recorded.
    std::vector<std::vector<long>> values;
};

class CAudioMixer {
public:
    virtual ~CAudioMixer() = default;
    virtual std::vector<CMixerSource> GetSources() = 0;
    // Writes the channel values of the input with that index; false when there is none.
    virtual bool SetSourceValues(int source, const std::vector<long>& values) = 0;
    // False when the card has no control that picks the recorded input.
    virtual bool GetSelectControl(CMixerSelectControl& control) = 0;
    virtual bool SetSelectControl(const CMixerSelectControl& control) = 0;
};

// The mixer with the number (1 for the first card that records), or null when none has it.
std::unique_ptr<CAudioMixer> OpenAudioMixer(int number);
// The names of the cards that record, in mixer-number order.
std::vector<std::string> GetWaveInDeviceNames();

// Tests install their own cards; empty functions restore ALSA's.
void SetAudioMixerForTest(std::function<std::unique_ptr<CAudioMixer>(int number)> open,
                          std::function<std::vector<std::string>()> names);
