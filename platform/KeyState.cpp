#include "platform/MessageKeys.h"

#include "platform/Messages.h"
#include "platform/QtBridge.h"

#include <QGuiApplication>

#include <array>
#include <mutex>

namespace {

// Shift, Ctrl and Alt: the generic key and its two sides.
struct Modifier {
    int generic, left, right;
    unsigned bit;
};
constexpr Modifier kModifiers[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT, kHeldShift},
                                   {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, kHeldControl},
                                   {VK_MENU, VK_LMENU, VK_RMENU, kHeldAlt}};

const Modifier* ModifierOf(int vk)
{
    for (const Modifier& m : kModifiers)
        if (vk == m.generic || vk == m.left || vk == m.right) return &m;
    return nullptr;
}

struct KeyTable {
    std::mutex lock;
    // The other keys and the mouse buttons as their transitions left them; for Shift, Ctrl and
    // Alt only which side went down, as the toolkit's modifiers do not tell the sides apart.
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
    std::array<signed char, 256> forced{}; // 0 none, 1 down, -1 up
    // The modifiers the input event at hand leaves held.
    unsigned eventHeld = 0;
    // The keys the keyboard message being handled saw, while later keyboard input waits in the
    // queue; GetKeyState answers from them.
    bool asOfMessage = false;
    RecordedKeys messageDown{};
};

KeyTable& Keys()
{
    static KeyTable table;
    return table;
}

bool ValidKey(int vk) { return vk > 0 && vk < 256; }

// The buttons are kept as of the mouse message read (the queue records them as it hands one out).
bool IsMouseButton(int vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON; }

unsigned HeldOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? kHeldShift : 0u) | (modifiers & Qt::ControlModifier ? kHeldControl : 0u) |
           (modifiers & Qt::AltModifier ? kHeldAlt : 0u);
}

// The modifiers held now. The keyboard is asked where the toolkit can ask it: a release that went
// to a window a dialog blocked, or to another program, is never delivered to us. A platform with
// no keyboard of its own (the headless one) has only the input it is given.
bool CanAskKeyboard(unsigned* held)
{
    if (!qGuiApp || !IsUiThread()) return false;
    static const bool live = [] {
        const QString name = QGuiApplication::platformName();
        return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
    }();
    if (!live) return false;
    *held = HeldOf(QGuiApplication::queryKeyboardModifiers());
    return true;
}

// A side of a held modifier is down as its transitions tell; the left one when they tell
// neither (the key went down while another window had the keyboard).
bool SideDown(const std::array<bool, 256>& down, const Modifier& m, int side)
{
    if (!down[m.left] && !down[m.right]) return side == m.left;
    return down[side];
}

bool ForcedDown(const KeyTable& t, int vk) { return t.forced[vk] > 0; }

bool IsDownLocked(KeyTable& t, int vk, bool asOfMessage, unsigned held)
{
    if (t.forced[vk] != 0) return t.forced[vk] > 0;
    const bool useMessage = asOfMessage && t.asOfMessage && !IsMouseButton(vk);
    const Modifier* m = ModifierOf(vk);
    if (!m) return (useMessage ? t.messageDown : t.down)[vk];
    // A side forced down holds the generic key down, as the real keyboard does.
    if (vk == m->generic && (ForcedDown(t, m->left) || ForcedDown(t, m->right))) return true;
    if (useMessage) return t.messageDown[vk];
    if (!(held & m->bit)) {
        // Up now: whatever its sides' transitions remember is over.
        t.down[m->left] = t.down[m->right] = t.down[m->generic] = false;
        return false;
    }
    return vk == m->generic || SideDown(t.down, *m, vk);
}

SHORT StateOf(int vk, bool asOfMessage)
{
    if (!ValidKey(vk)) return 0;
    KeyTable& t = Keys();
    // GetKeyState answers as of the input at hand: the modifiers the last key or mouse event
    // carried (a key released while a dialog had the keyboard is up again at the next click or
    // key). GetAsyncKeyState answers as of now, from the keyboard itself where the toolkit can
    // ask it; asked outside the lock, as the query may wait for the display server.
    unsigned live = 0;
    const bool asked = !asOfMessage && ModifierOf(vk) && CanAskKeyboard(&live);
    std::lock_guard guard(t.lock);
    SHORT state = IsDownLocked(t, vk, asOfMessage, asked ? live : t.eventHeld) ? static_cast<SHORT>(0x8000) : 0;
    if (t.toggled[vk]) state |= 1;
    return state;
}

} // namespace

SHORT GetKeyState(int virtualKey) { return StateOf(virtualKey, true); }

SHORT GetAsyncKeyState(int virtualKey) { return StateOf(virtualKey, false); }

void SetKeyStateOverride(int virtualKey, bool down)
{
    if (!ValidKey(virtualKey)) return;
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    t.forced[virtualKey] = down ? 1 : -1;
}

void ClearKeyStateOverrides()
{
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    t.forced.fill(0);
}

bool RecordKeyTransition(int virtualKey, bool down)
{
    if (!ValidKey(virtualKey)) return false;
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    const bool was = t.down[virtualKey];
    if (down && !was && (virtualKey == VK_CAPITAL || virtualKey == VK_NUMLOCK || virtualKey == VK_SCROLL))
        t.toggled[virtualKey] = !t.toggled[virtualKey];
    t.down[virtualKey] = down;
    return was;
}

void NoteHeldModifiers(unsigned held)
{
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    t.eventHeld = held;
}

unsigned HeldModifiersOf(Qt::KeyboardModifiers modifiers, int key, bool pressed)
{
    unsigned held = HeldOf(modifiers);
    // A modifier key's own event: the toolkit reports the modifiers from before it on some
    // platforms and from after it on others; the press or release itself says what is held now.
    const unsigned own = key == Qt::Key_Shift ? kHeldShift : key == Qt::Key_Control ? kHeldControl
                         : key == Qt::Key_Alt ? kHeldAlt : 0u;
    if (own) held = pressed ? (held | own) : (held & ~own);
    return held;
}

RecordedKeys GetRecordedKeys()
{
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    RecordedKeys keys = t.down;
    for (const Modifier& m : kModifiers) {
        const bool held = (t.eventHeld & m.bit) != 0;
        keys[m.generic] = held;
        keys[m.left] = held && SideDown(t.down, m, m.left);
        keys[m.right] = held && SideDown(t.down, m, m.right);
    }
    return keys;
}

void AnswerKeysAsOfMessage(const RecordedKeys* keys)
{
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    t.asOfMessage = keys != nullptr;
    if (keys) t.messageDown = *keys;
}

void ResetRecordedKeys()
{
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    t.down.fill(false);
    t.eventHeld = 0;
    t.asOfMessage = false;
}

void ReleaseRecordedButtons()
{
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) t.down[vk] = false;
}

void AfxNoteRetrievedMessage(const MSG& msg)
{
    // Mouse messages carry the button state: GetKeyState answers as of the message read.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL) {
        RecordKeyTransition(VK_LBUTTON, (msg.wParam & MK_LBUTTON) != 0);
        RecordKeyTransition(VK_RBUTTON, (msg.wParam & MK_RBUTTON) != 0);
        RecordKeyTransition(VK_MBUTTON, (msg.wParam & MK_MBUTTON) != 0);
    }
}
