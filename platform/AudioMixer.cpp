/*
 * Presents the recording side of ALSA's mixers: the cards that can capture, the capture volumes of
 * one card and the controls that choose its input. OpenAudioMixer and GetWaveInDeviceNames both go
 * through RecordingCards, so the first name belongs to mixer number 1. CAlsaMixer takes over a
 * loaded mixer handle and keeps the elements active at that moment; its getters and setters derive
 * their lists from these in the same order, which is what makes an index from one valid in the
 * other. Functions installed for tests replace the ALSA path of both entry points.
 */
#include "platform/AudioMixer.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace {

std::mutex g_testLock;
std::function<std::unique_ptr<CAudioMixer>(int)> g_testOpen;
std::function<std::vector<std::string>()> g_testNames;

// Takes the place of ALSA's default handler, which prints to stderr, so probing cards that fail to
// open stays quiet.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

bool CardRecords(snd_ctl_t* ctl)
{
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    // -1 asks for the first device, and ALSA sets it back to -1 after the last, which ends the
    // loop.
    int device = -1;
    while (snd_ctl_pcm_next_device(ctl, &device) >= 0 && device >= 0) {
        snd_pcm_info_set_device(info, static_cast<unsigned>(device));
        snd_pcm_info_set_subdevice(info, 0);
        snd_pcm_info_set_stream(info, SND_PCM_STREAM_CAPTURE);
        // The query fails for a device without a capture stream, so its success is the answer.
        if (snd_ctl_pcm_info(ctl, info) >= 0) return true;
    }
    return false;
}

struct CardEntry {
    int card;
    std::string name;
};

// The cards with a capture device, in card order.
std::vector<CardEntry> RecordingCards()
{
    snd_lib_error_set_handler(SilentAlsaErrors);
    std::vector<CardEntry> cards;
    int card = -1;
    while (snd_card_next(&card) >= 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        const std::string hw = "hw:" + std::to_string(card);
        // A card that cannot be opened is left out, and the recording cards after it move up one
        // number.
        if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) continue;
        snd_ctl_card_info_t* info = nullptr;
        snd_ctl_card_info_alloca(&info);
        // The ALSA address stands in as the name when the card gives no information.
        std::string name = hw;
        if (snd_ctl_card_info(ctl, info) >= 0) name = snd_ctl_card_info_get_name(info);
        if (CardRecords(ctl)) cards.push_back({card, name});
        snd_ctl_close(ctl);
    }
    return cards;
}

// The channels an element records, first to last.
std::vector<snd_mixer_selem_channel_id_t> CaptureChannels(snd_mixer_elem_t* elem)
{
    std::vector<snd_mixer_selem_channel_id_t> channels;
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
        if (snd_mixer_selem_has_capture_channel(elem, channel)) channels.push_back(channel);
    }
    // The result is never empty, which the callers' front() and back() rely on.
    if (channels.empty()) channels.push_back(SND_MIXER_SCHN_MONO);
    return channels;
}

class CAlsaMixer : public CAudioMixer {
public:
    // Takes ownership of the handle. The elements belong to it and are good only until the
    // destructor closes it, so the mixer must be loaded before and no element pointer may outlive
    // this object.
    explicit CAlsaMixer(snd_mixer_t* mixer) : m_mixer(mixer)
    {
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e; e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e)) m_elements.push_back(e);
    }
    ~CAlsaMixer() override { snd_mixer_close(m_mixer); }

    std::vector<CMixerSource> GetSources() override
    {
        std::vector<CMixerSource> sources;
        for (snd_mixer_elem_t* e : VolumeElements()) {
            CMixerSource source;
            source.name = snd_mixer_selem_get_name(e);
            snd_mixer_selem_get_capture_volume_range(e, &source.minimum, &source.maximum);
            // A mono element yields one value; others yield one for each capture channel, in
            // channel order.
            const auto channels = snd_mixer_selem_is_capture_mono(e) ? std::vector{SND_MIXER_SCHN_MONO} : CaptureChannels(e);
            for (auto channel : channels) {
                long value = 0;
                snd_mixer_selem_get_capture_volume(e, channel, &value);
                source.values.push_back(value);
            }
            sources.push_back(std::move(source));
        }
        return sources;
    }

    bool SetSourceValues(int source, const std::vector<long>& values) override
    {
        const auto elements = VolumeElements();
        // source is the position in GetSources' list, which comes from the same VolumeElements
        // call.
        if (source < 0 || source >= static_cast<int>(elements.size()) || values.empty()) return false;
        snd_mixer_elem_t* e = elements[static_cast<std::size_t>(source)];
        const auto channels = CaptureChannels(e);
        // The first and the last channel, as a two-channel control is written.
        snd_mixer_selem_set_capture_volume(e, channels.front(), values.front());
        // {40, 60} puts 40 on the first channel and 60 on the last; a single value goes to both.
        // Channels between them are not addressed.
        snd_mixer_selem_set_capture_volume(e, channels.back(), values.back());
        return true;
    }

    bool GetSelectControl(CMixerSelectControl& control) override
    {
        control = CMixerSelectControl();
        // An enumerated capture source wins over switches. SetSelectControl tests in the same
        // order, so the values it gets back are read the way they were made.
        if (snd_mixer_elem_t* e = SourceEnum()) {
            const int count = snd_mixer_selem_get_enum_items(e);
            unsigned current = 0;
            snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, &current);
            for (int i = 0; i < count; ++i) {
                char name[128] = {};
                snd_mixer_selem_get_enum_item_name(e, static_cast<unsigned>(i), sizeof name - 1, name);
                control.items.push_back(name);
                // The choice is spread over one flag per item: three items with the second current
                // give {0}, {1}, {0}.
                control.values.push_back({static_cast<long>(i) == static_cast<long>(current) ? 1L : 0L});
            }
            return true;
        }
        const auto switches = SwitchElements(control.singleSelect);
        if (switches.empty()) return false;
        for (snd_mixer_elem_t* e : switches) {
            control.items.push_back(snd_mixer_selem_get_name(e));
            std::vector<long> values;
            for (auto channel : CaptureChannels(e)) {
                int on = 0;
                snd_mixer_selem_get_capture_switch(e, channel, &on);
                values.push_back(on);
            }
            control.values.push_back(values);
        }
        return true;
    }

    bool SetSelectControl(const CMixerSelectControl& control) override
    {
        if (snd_mixer_elem_t* e = SourceEnum()) {
            for (std::size_t i = 0; i < control.values.size(); ++i) {
                // The first item with a non-zero first value is chosen and later ones are ignored;
                // with none set, nothing is written and the result is false.
                if (control.values[i].empty() || !control.values[i].front()) continue;
                const auto item = static_cast<unsigned>(i);
                snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, item);
                snd_mixer_selem_set_enum_item(e, CaptureChannels(e).back(), item);
                return true;
            }
            return false;
        }
        bool single = true;
        // The call overwrites single, which is not used further here; only the list matters.
        const auto switches = SwitchElements(single);
        for (std::size_t i = 0; i < switches.size() && i < control.values.size(); ++i) {
            // An empty entry leaves its switch as it is, so a caller can change some switches and
            // not others.
            if (control.values[i].empty()) continue;
            const auto channels = CaptureChannels(switches[i]);
            snd_mixer_selem_set_capture_switch(switches[i], channels.front(), control.values[i].front() ? 1 : 0);
            snd_mixer_selem_set_capture_switch(switches[i], channels.back(), control.values[i].back() ? 1 : 0);
        }
        return !switches.empty();
    }

private:
    std::vector<snd_mixer_elem_t*> VolumeElements() const
    {
        std::vector<snd_mixer_elem_t*> out;
        for (snd_mixer_elem_t* e : m_elements)
            if (snd_mixer_selem_has_capture_volume(e)) out.push_back(e);
        return out;
    }
    snd_mixer_elem_t* SourceEnum() const
    {
        for (snd_mixer_elem_t* e : m_elements)
            if (snd_mixer_selem_is_enumerated(e) && snd_mixer_selem_is_enum_capture(e)) return e;
        return nullptr;
    }
    // The exclusive capture group when there is one (single select), else every capture switch.
    std::vector<snd_mixer_elem_t*> SwitchElements(bool& single) const
    {
        // Once one exclusive switch exists, the independent ones are dropped from the list, so
        // indices count exclusive switches only.
        std::vector<snd_mixer_elem_t*> exclusive, independent;
        for (snd_mixer_elem_t* e : m_elements) {
            if (!snd_mixer_selem_has_capture_switch(e)) continue;
            (snd_mixer_selem_has_capture_switch_exclusive(e) ? exclusive : independent).push_back(e);
        }
        single = !exclusive.empty();
        return single ? exclusive : independent;
    }

    snd_mixer_t* m_mixer;
    std::vector<snd_mixer_elem_t*> m_elements;
};

}  // namespace

std::unique_ptr<CAudioMixer> OpenAudioMixer(int number)
{
    {
        std::lock_guard guard(g_testLock);
        // The function runs with g_testLock held and must not call back into this file's entry
        // points, since std::mutex is not recursive.
        if (g_testOpen) return g_testOpen(number);
    }
    const auto cards = RecordingCards();
    // Numbers start at 1 and count recording cards, not ALSA's own indices: if card 0 only plays
    // and card 1 records, number 1 opens hw:1.
    if (number < 1 || number > static_cast<int>(cards.size())) return nullptr;
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) return nullptr;
    const std::string hw = "hw:" + std::to_string(cards[static_cast<std::size_t>(number - 1)].card);
    // The order matters: attach the card, register the simple element class, then load, which
    // creates the elements CAlsaMixer's constructor walks. Until that object exists nothing else
    // owns the handle, so a failure closes it here.
    if (snd_mixer_attach(mixer, hw.c_str()) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    return std::make_unique<CAlsaMixer>(mixer);
}

std::vector<std::string> GetWaveInDeviceNames()
{
    {
        std::lock_guard guard(g_testLock);
        if (g_testNames) return g_testNames();
    }
    std::vector<std::string> names;
    for (const CardEntry& card : RecordingCards()) names.push_back(card.name);
    return names;
}

void SetAudioMixerForTest(std::function<std::unique_ptr<CAudioMixer>(int number)> open,
                          std::function<std::vector<std::string>()> names)
{
    // Both functions change under one lock, so no caller sees half of a swap. Passing empty
    // functions brings the ALSA path back.
    std::lock_guard guard(g_testLock);
    g_testOpen = std::move(open);
    g_testNames = std::move(names);
}
