#pragma once

// The work a settings page of slider fields shares, whichever family of effect it shows: the
// ranges and list texts set from the fields, and the data exchange of their values.

#include "formfx/SliderField.h"

#include <vector>

class CDataExchange;
class CWnd;

// Sets every slider's range and, the first time only (listsFilled), fills the lists.
void SetSliderFieldRanges(CWnd* page, const std::vector<CSliderField>& fields, bool& listsFilled);
// Exchanges the fields' values. A stored index a list does not hold shows no choice and stays as
// it is.
void ExchangeSliderFields(CDataExchange* dx, const std::vector<CSliderField>& fields);
// Shows or hides each field; ask the effect for its fields again after an exchange, since what
// shows may depend on what was just read.
void ShowSliderFields(CWnd* page, const std::vector<CSliderField>& fields);
