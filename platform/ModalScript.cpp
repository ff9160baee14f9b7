/*
 * Keeps one process-wide store, behind a single mutex, of scripted answers queued by kind and a
 * log of what was shown. Push adds to the back of a kind's queue and Take removes from its front,
 * so answers of one kind come out in the order given. The log is handed out as a copy, which later
 * calls do not change. FailIfHeadless does not consult the store: it looks at the platform and an
 * atomic switch.
 */
#include "platform/ModalScript.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

namespace {

struct State {
    std::mutex lock;
    std::map<ModalKind, std::deque<ModalAnswer>> answers;
    std::vector<ModalRecord> records;
};

State& S()
{
    // Built on first use, so the store is ready even for a call made during static initialisation.
    static State s;
    return s;
}

} // namespace

void CModalScript::Push(ModalKind kind, ModalAnswer answer)
{
    std::lock_guard guard(S().lock);
    S().answers[kind].push_back(std::move(answer));
}

void CModalScript::Push(ModalKind kind, int result)
{
    ModalAnswer a;
    a.result = result;
    // The other overload takes the lock; the mutex is not recursive, so holding it here would
    // deadlock.
    Push(kind, std::move(a));
}

bool CModalScript::Take(ModalKind kind, ModalAnswer* answer)
{
    std::lock_guard guard(S().lock);
    auto& queue = S().answers[kind];
    if (queue.empty()) return false;
    // With a null answer the entry is still used up, only not handed over.
    if (answer) *answer = std::move(queue.front());
    queue.pop_front();
    return true;
}

void CModalScript::Record(const ModalRecord& record)
{
    std::lock_guard guard(S().lock);
    S().records.push_back(record);
}

std::vector<ModalRecord> CModalScript::Records()
{
    std::lock_guard guard(S().lock);
    return S().records;
}

std::vector<ModalRecord> CModalScript::Records(ModalKind kind)
{
    std::vector<ModalRecord> out;
    for (const ModalRecord& r : Records())
        if (r.kind == kind) out.push_back(r);
    return out;
}

void CModalScript::ForgetRecord(ModalKind kind, UINT flags)
{
    std::lock_guard guard(S().lock);
    std::erase_if(S().records, [&](const ModalRecord& r) { return r.kind == kind && r.flags == flags; });
}

void CModalScript::Reset()
{
    std::lock_guard guard(S().lock);
    // The answered-by-input switch is not part of the store and keeps its value.
    S().answers.clear();
    S().records.clear();
}

bool CModalScript::IsHeadless()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
    // The platform name is empty before the Qt application exists, so the environment decides
    // then.
    if (platform.isEmpty()) {
        const char* env = std::getenv("QT_QPA_PLATFORM");
        if (env && (std::string(env) == "offscreen" || std::string(env) == "minimal")) return true;
        return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    }
    return false;
}

namespace {
std::atomic<bool> g_answeredByInput{false};
}

void CModalScript::SetAnsweredByInput(bool on) { g_answeredByInput = on; }

void CModalScript::FailIfHeadless(ModalKind kind, const std::string& text)
{
    if (IsHeadless() && !g_answeredByInput)
        throw CModalUnanswered(std::string("unanswered ") + KindName(kind) + ": " + text);
}

const char* CModalScript::KindName(ModalKind kind)
{
    switch (kind) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::Dialog: return "dialog";
    case ModalKind::FileDialog: return "file dialog";
    case ModalKind::FolderDialog: return "folder dialog";
    case ModalKind::FontDialog: return "font dialog";
    case ModalKind::PrintDialog: return "print dialog";
    case ModalKind::ColorDialog: return "colour dialog";
    case ModalKind::PopupMenu: return "popup menu";
    case ModalKind::DragDrop: return "drag and drop";
    }
    return "modal";
}
