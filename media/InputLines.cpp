/*
 * Reads and changes the recording inputs of one sound card through the platform's mixer. The
 * process-wide mixer number picks the card, and the calls here that touch it open their own mixer
 * with that number. An input has a position in the enumerated list and another among the items of
 * the mixer's select control, and the two are matched by name. Changes are made by reading the
 * present values, altering them and handing the whole set back.
 */
#include "media/InputLines.h"

#include "platform/AudioMixer.h"

#include <atomic>

namespace {

std::atomic<int> g_mixerNumber{1};
std::atomic<int> g_currentLine{0};

// The first match wins when two inputs share a name; without a match the caller's fallback comes
// back.
int IndexOfName(const CInputLineList& lines, const std::string& name, int otherwise)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].name == name) return static_cast<int>(i);
    return otherwise;
}

}  // namespace

int GetMixerNumber() { return g_mixerNumber.load(); }
void SetMixerNumber(int number) { g_mixerNumber = number; }
int GetCurrentInputLine() { return g_currentLine.load(); }
void SetCurrentInputLine(int index) { g_currentLine = index; }

int EnumInputLines(CInputLineList& lines)
{
    lines.clear();
    const auto mixer = OpenAudioMixer(GetMixerNumber());
    if (!mixer) return 0;
    for (const CMixerSource& source : mixer->GetSources())
        lines.push_back({source.name, static_cast<int>(source.minimum), static_cast<int>(source.maximum),
                         source.values.empty() ? 0 : static_cast<int>(source.values.front())});
    return 1;
}

int GetSelectedInputLine()
{
    CInputLineList lines;
    EnumInputLines(lines);
    const auto mixer = OpenAudioMixer(GetMixerNumber());
    CMixerSelectControl control;
    if (!mixer || !mixer->GetSelectControl(control)) return 0;
    // The scan does not stop at the first item that is on: with items 1 and 3 both on, 3 is kept.
    // Still -1 afterwards means that none is on.
    int selected = -1;
    for (std::size_t i = 0; i < control.items.size() && i < control.values.size(); ++i)
        if (!control.values[i].empty() && control.values[i].front()) selected = static_cast<int>(i);
    if (selected < 0) return 0;
    // Turns the item's position into a list position: item 2 whose name is at list place 0 gives
    // 0. A name that is not in the list keeps the item's own position.
    const int index = IndexOfName(lines, control.items[static_cast<std::size_t>(selected)], selected);
    return index >= 0 && index <= 7 ? index : 0;
}

void SelectInputLine(int index)
{
    CInputLineList lines;
    EnumInputLines(lines);
    const auto mixer = OpenAudioMixer(GetMixerNumber());
    CMixerSelectControl control;
    if (!mixer || !mixer->GetSelectControl(control)) return;
    if (index < 0 || index >= static_cast<int>(control.items.size())) return;
    const int target = IndexOfName(lines, control.items[static_cast<std::size_t>(index)], index);
    for (std::size_t i = 0; i < control.values.size(); ++i) {
        std::vector<long>& values = control.values[i];
        if (values.empty()) continue;
        if (static_cast<int>(i) == target) {
            values.front() = 1;
            values.back() = 1;
        } else if (control.singleSelect) {
            values.front() = 0;
            values.back() = 0;
        }
    }
    mixer->SetSelectControl(control);
}

void SetInputLineVolume(int source, int value)
{
    const auto mixer = OpenAudioMixer(GetMixerNumber());
    if (!mixer) return;
    const auto sources = mixer->GetSources();
    if (source < 0 || source >= static_cast<int>(sources.size())) return;
    std::vector<long> values = sources[static_cast<std::size_t>(source)].values;
    // A source without values gets one here, since front and back of an empty vector are
    // undefined. With a single channel both writes below hit the same element.
    if (values.empty()) values.push_back(0);
    values.front() = value;
    values.back() = value;
    mixer->SetSourceValues(source, values);
}
