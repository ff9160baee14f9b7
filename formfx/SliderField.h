#pragma once

// One control of a simple effect's settings page and the effect member it shows: a slider with
// its numeric field (a float, or an integer through a float) or a drop-down list of texts (an
// index). The effect hands its page the list of these, so one page class serves them all.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CSliderField {
    enum class Kind { slider, sliderInt, list };

    int id = 0;
    Kind kind = Kind::slider;
    int minimum = 0, maximum = 100;
    float* value = nullptr;       // slider
    int32_t* intValue = nullptr;  // sliderInt, list
    std::vector<std::string> items; // list
    bool visible = true;

    static CSliderField Float(int id, int minimum, int maximum, float& value)
    {
        CSliderField f;
        f.id = id;
        f.minimum = minimum;
        f.maximum = maximum;
        f.value = &value;
        return f;
    }
    static CSliderField Int(int id, int minimum, int maximum, int32_t& value)
    {
        CSliderField f;
        f.id = id;
        f.kind = Kind::sliderInt;
        f.minimum = minimum;
        f.maximum = maximum;
        f.intValue = &value;
        return f;
    }
    static CSliderField List(int id, std::vector<std::string> texts, int32_t& index)
    {
        CSliderField f;
        f.id = id;
        f.kind = Kind::list;
        f.items = std::move(texts);
        f.intValue = &index;
        return f;
    }
};

// An effect whose settings page is made of such fields.
class CSliderFieldSource {
public:
    virtual ~CSliderFieldSource() = default;
    // The page's controls bound to this effect's members, with their ranges and visibility for
    // the current settings.
    virtual std::vector<CSliderField> GetSliderFields() = 0;
};
