#pragma once

// The form-effect items of the Effect menu (31000 + the effect's place in ascending id): the
// effect goes onto the selected object after "Keyframes Setup", and its settings page opens in
// a small window of its own. This is the least the menu needs while the attribute panel's
// effect page, which normally hosts the settings page and applies the effects, is not there.

class CWnd;

// Applies the menu's effect to the selected object; nothing without one.
void ApplyFormEffectFromMenu(CWnd* owner, unsigned commandId);
// Closes the settings window (the program ends, or its object went).
void CloseFormEffectSettingsWindow();
