/*
 * Carries clipboard-format blocks through a drag, from both ends. On the source side the cached
 * blocks become one QMimeData, which goes to a QDrag or, when the modal script holds an answer, to
 * a hand-made series of enter, move and drop events. On the target side AfxDeliverDragEvent turns
 * a Qt event into a COleDataObject, MK_ flags and a point, asks the window's COleDropTarget, and
 * writes the chosen effect back into the event. Both sides name registered formats through
 * ClipboardFormatMimeType, so they meet only if it gives them the same MIME type.
 */
#include "platform/OleDragDrop.h"

#include "platform/ModalScript.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

// ---- the data -------------------------------------------------------------------------------

BOOL COleDataObject::IsDataAvailable(UINT format) const
{
    if (!m_data) return FALSE;
    // URLs alone are not enough: a drag that holds only web links has no local file and answers
    // FALSE.
    if (format == CF_HDROP) return !GetFiles().empty();
    if (format == CF_TEXT || format == CF_UNICODETEXT) return m_data->hasText();
    return m_data->hasFormat(ToQ(ClipboardFormatMimeType(format)));
}

std::vector<BYTE> COleDataObject::GetData(UINT format) const
{
    if (!m_data) return {};
    QByteArray raw;
    // Text comes out as UTF-8 for CF_UNICODETEXT too, with no terminating zero, so the vector's
    // size is the text's length. CF_HDROP yields no bytes here; its paths come from GetFiles.
    if (format == CF_TEXT || format == CF_UNICODETEXT) raw = m_data->text().toUtf8();
    else if (format != CF_HDROP) raw = m_data->data(ToQ(ClipboardFormatMimeType(format)));
    return std::vector<BYTE>(raw.begin(), raw.end());
}

std::vector<std::string> COleDataObject::GetFiles() const
{
    std::vector<std::string> files;
    if (!m_data || !m_data->hasUrls()) return files;
    for (const QUrl& url : m_data->urls())
        if (url.isLocalFile()) files.push_back(FromQ(url.toLocalFile()));
    return files;
}

// ---- the source -----------------------------------------------------------------------------

QMimeData* COleDataSource::MakeMimeData() const
{
    auto* mime = new QMimeData;
    // The map runs in order of format number and both text formats fill the same text slot, so
    // when both are cached the higher number's text stays.
    for (const auto& [format, bytes] : m_blocks) {
        const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        if (format == CF_TEXT || format == CF_UNICODETEXT) mime->setText(QString::fromUtf8(raw));
        else mime->setData(ToQ(ClipboardFormatMimeType(format)), raw);
    }
    return mime;
}

namespace {

DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

// Qt's drop actions have the bits of the drop effects.
Qt::DropActions ActionsOf(DWORD effects) { return Qt::DropActions(static_cast<int>(effects & 7)); }

// One effect out of what the target allows and the source offers: copy before move before link,
// as Windows picks when no key says otherwise.
DROPEFFECT OneEffect(DROPEFFECT effect, DWORD allowed)
{
    // A target asking for copy or move (3) from a source that allows only move (2) leaves 2, so
    // move is returned; against link alone (4) nothing is left and the drop is refused.
    effect &= allowed;
    for (DROPEFFECT e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (effect & e) return e;
    return DROPEFFECT_NONE;
}

// A drop made by the script: the events the desktop would deliver to the window at the point.
DROPEFFECT ScriptedDrop(QMimeData* mime, DWORD allowed, const ModalAnswer& answer)
{
    // The script's point is in screen coordinates. The widget under it only leads to the window;
    // the events go to that window's client widget, at the point mapped into it.
    QWidget* at = QApplication::widgetAt(ToQ(answer.point));
    CWnd* wnd = at ? AfxWndOfWidget(at) : nullptr;
    QWidget* target = wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr;
    if (!target || !target->acceptDrops()) return DROPEFFECT_NONE;
    const QPointF pos = target->mapFromGlobal(ToQ(answer.point));
    const Qt::MouseButtons buttons = answer.result & MK_RBUTTON ? Qt::RightButton : Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    if (answer.result & MK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (answer.result & MK_CONTROL) modifiers |= Qt::ControlModifier;
    QDragEnterEvent enter(pos.toPoint(), ActionsOf(allowed), mime, buttons, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return DROPEFFECT_NONE;
    QDragMoveEvent move(pos.toPoint(), ActionsOf(allowed), mime, buttons, modifiers);
    // Each event starts from the action the one before settled on, so the target's choice at the
    // enter carries through the move to the drop.
    move.setDropAction(enter.dropAction());
    QApplication::sendEvent(target, &move);
    // The target has already seen an enter, so a refused move has to end in a leave: no drop will
    // come to tell it that the drag is over.
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return DROPEFFECT_NONE;
    }
    QDropEvent drop(pos, ActionsOf(allowed), mime, buttons, modifiers);
    drop.setDropAction(move.dropAction());
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? static_cast<DROPEFFECT>(drop.dropAction()) & allowed : DROPEFFECT_NONE;
}

} // namespace

DROPEFFECT COleDataSource::DoDragDrop(CWnd* source, DWORD allowedEffects)
{
    EnsureQtApplication();
    std::string formats;
    for (const auto& [format, bytes] : m_blocks) formats += (formats.empty() ? "" : " ") + ClipboardFormatMimeType(format);
    ModalAnswer answer;
    DROPEFFECT effect = DROPEFFECT_NONE;
    if (CModalScript::Take(ModalKind::DragDrop, &answer)) {
        // The data must live through all the scripted events and is freed here afterwards; in the
        // other branch setMimeData passes it to the QDrag.
        std::unique_ptr<QMimeData> mime(MakeMimeData());
        effect = ScriptedDrop(mime.get(), allowedEffects, answer);
    } else {
        CModalScript::FailIfHeadless(ModalKind::DragDrop, formats);
        QWidget* from = source && source->Impl() ? source->Impl()->client.data() : nullptr;
        // Without a client widget no drag starts, and nothing is recorded for the script.
        if (!from) return DROPEFFECT_NONE;
        auto* drag = new QDrag(from);
        drag->setMimeData(MakeMimeData());
        effect = static_cast<DROPEFFECT>(drag->exec(ActionsOf(allowedEffects), Qt::CopyAction)) & allowedEffects;
    }
    CModalScript::Record({ModalKind::DragDrop, formats, std::string(), allowedEffects, static_cast<int>(effect)});
    return effect;
}

// ---- the target -----------------------------------------------------------------------------

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* wnd)
{
    // All refusals come before Revoke, so a failed call leaves this target on the window it had. A
    // window that already has a target refuses, even when that target is this one.
    if (!wnd || !wnd->Impl() || !wnd->Impl()->client || wnd->Impl()->dropTarget) return FALSE;
    Revoke();
    m_wnd = wnd;
    wnd->Impl()->dropTarget = this;
    wnd->Impl()->client->setAcceptDrops(true);
    return TRUE;
}

void COleDropTarget::Revoke()
{
    // The window may be gone already; its handle tells.
    if (m_wnd && m_wnd->m_hWnd && m_wnd->Impl() && m_wnd->Impl()->dropTarget == this) {
        m_wnd->Impl()->dropTarget = nullptr;
        // The window may still take files through DragAcceptFiles, so the widget returns to that
        // setting instead of just refusing drops.
        if (m_wnd->Impl()->client) m_wnd->Impl()->client->setAcceptDrops(m_wnd->Impl()->acceptFiles);
    }
    m_wnd = nullptr;
}

// Forwards to OnDragOver, so a target that gives the same answer for both needs to override only
// that one.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

COleDropTarget* AfxDropTargetOf(CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->dropTarget : nullptr; }

// Called by the window widget for the drag events it gets; false when no drop target is there
// (files go the WM_DROPFILES way then).
bool AfxDeliverDragEvent(CWnd* wnd, QEvent* event)
{
    COleDropTarget* target = AfxDropTargetOf(wnd);
    if (!target) return false;
    // Must be handled before the cast below: a QDragLeaveEvent is not a QDropEvent and has neither
    // data nor position.
    if (event->type() == QEvent::DragLeave) {
        target->OnDragLeave(wnd);
        return true;
    }
    auto* e = static_cast<QDropEvent*>(event);
    // The object lives on the stack and only borrows the event's MIME data, so a target must copy
    // what it wants to keep after the call.
    COleDataObject data(e->mimeData());
    const CPoint point(e->position().toPoint().x(), e->position().toPoint().y());
    const DWORD keys = KeyStateOf(e->buttons(), e->modifiers());
    const DWORD allowed = static_cast<DWORD>(e->possibleActions().toInt());
    if (event->type() == QEvent::Drop) {
        // A drop carries the action agreed on during the drag; if the source does not offer it,
        // OnDrop is not called at all.
        const DROPEFFECT effect = OneEffect(static_cast<DROPEFFECT>(e->dropAction()), allowed);
        if (effect != DROPEFFECT_NONE && target->OnDrop(wnd, &data, effect, point)) {
            e->setDropAction(static_cast<Qt::DropAction>(effect));
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    const DROPEFFECT wanted = event->type() == QEvent::DragEnter ? target->OnDragEnter(wnd, &data, keys, point)
                                                                 : target->OnDragOver(wnd, &data, keys, point);
    // The target may answer with several effects or with one the source does not offer; the event
    // can carry only one that both accept.
    const DROPEFFECT effect = OneEffect(wanted, allowed);
    if (effect != DROPEFFECT_NONE) {
        e->setDropAction(static_cast<Qt::DropAction>(effect));
        e->accept();
    } else {
        e->ignore();
    }
    return true;
}
