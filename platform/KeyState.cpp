#include "platform/MessageKeys.h"

#include "platform/QtBridge.h"

#include <array>
#include <mutex>

namespace {

struct KeyTable {
    std::mutex lock;
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
    std::array<signed char, 256> forced{}; // 0 none, 1 down, -1 up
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

// The generic Shift, Control and Alt keys are down when either side is.
bool IsDownLocked(KeyTable& t, int vk, bool asOfMessage)
{
    const auto& down = asOfMessage && t.asOfMessage && !IsMouseButton(vk) ? t.messageDown : t.down;
    if (t.forced[vk] != 0) return t.forced[vk] > 0;
    if (down[vk]) return true;
    auto side = [&](int s) { return t.forced[s] > 0 || (t.forced[s] == 0 && down[s]); };
    switch (vk) {
    case VK_SHIFT: return side(VK_LSHIFT) || side(VK_RSHIFT);
    case VK_CONTROL: return side(VK_LCONTROL) || side(VK_RCONTROL);
    case VK_MENU: return side(VK_LMENU) || side(VK_RMENU);
    default: return false;
    }
}

SHORT StateOf(int vk, bool asOfMessage)
{
    if (!ValidKey(vk)) return 0;
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    SHORT state = IsDownLocked(t, vk, asOfMessage) ? static_cast<SHORT>(0x8000) : 0;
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

void RecordKeyTransition(int virtualKey, bool down)
{
    if (!ValidKey(virtualKey)) return;
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    if (down && !t.down[virtualKey] &&
        (virtualKey == VK_CAPITAL || virtualKey == VK_NUMLOCK || virtualKey == VK_SCROLL))
        t.toggled[virtualKey] = !t.toggled[virtualKey];
    t.down[virtualKey] = down;
}

RecordedKeys GetRecordedKeys()
{
    KeyTable& t = Keys();
    std::lock_guard guard(t.lock);
    return t.down;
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
