#pragma once

// The two-way link between an effect and the settings dialog that shows it, shared by the form
// and the image effects' dialogs. Neither side owns the other; whichever goes first clears the
// other's link, and an effect shown by one dialog at most.

// Binds `effect` (or none) to `dialog`, whose effect member is `held`. The effect held before
// loses its link; a dialog that showed `effect` before is emptied with `unbind`. True when an
// effect is now bound.
template <class Dialog, class Effect, class Unbind>
bool LinkSettingsDialog(Dialog* dialog, Effect*& held, Effect* effect, Unbind unbind)
{
    if (held && held != effect && held->GetSettingsDialog() == dialog) held->SetSettingsDialog(nullptr);
    held = effect;
    if (!effect) return false;
    Dialog* previous = effect->GetSettingsDialog();
    if (previous && previous != dialog) unbind(previous);
    effect->SetSettingsDialog(dialog);
    return true;
}

// What a dialog's destructor does: its effect forgets it.
template <class Dialog, class Effect>
void UnlinkSettingsDialog(Dialog* dialog, Effect* held)
{
    if (held && held->GetSettingsDialog() == dialog) held->SetSettingsDialog(nullptr);
}
