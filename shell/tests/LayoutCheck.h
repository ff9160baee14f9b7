#pragma once

// What a user sees of a window's layout, judged from the widgets that show it: every shown
// child lies inside its parent's client area, the text of a label, button, group box or
// read-only field is not cut by its own box, and no other control covers it. Pages shown inside a window are judged
// with it, down the whole tree.

#include "platform/Dialog.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace layout_check {

// A control by the template of the dialog that holds it and its id: an overlap or a cut the
// program means to show.
using ControlKey = std::pair<UINT, int>;

inline std::string Describe(CWnd* w)
{
    std::ostringstream s;
    CWnd* parent = w->GetParent();
    const auto* dialog = dynamic_cast<const CDialog*>(parent);
    s << "template " << (dialog ? dialog->GetTemplateId() : 0) << " (" << (parent ? parent->GetClassName() : "") << ") control " << w->GetDlgCtrlID() << " \""
      << w->GetWindowText() << "\" (" << w->GetClassName() << ")";
    return s.str();
}

inline CRect ScreenRect(CWnd* w)
{
    CRect r;
    w->GetWindowRect(&r);
    return r;
}

inline CRect ClientScreenRect(CWnd* w)
{
    CRect r;
    w->GetClientRect(&r);
    w->ClientToScreen(&r);
    return r;
}

inline QRect Q(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

struct TextBox {
    CRect rect;       // screen coordinates
    bool cut = false; // the box cannot show the whole text
};

// The part of a control that its text takes, when it shows a text of its own.
inline std::optional<TextBox> TextOf(CWnd* control)
{
    QWidget* widget = control->Impl() ? control->Impl()->outer.data() : nullptr;
    if (!widget) return std::nullopt;
    // Only the standard controls show their text as it stands; an owner-drawn button or a
    // registered control draws a picture, and its text is a tooltip or a caption of its own.
    const std::string cls = control->GetClassName();
    const bool button = QString::fromStdString(cls).compare(QLatin1String("Button"), Qt::CaseInsensitive) == 0;
    const bool isLabel = QString::fromStdString(cls).compare(QLatin1String("Static"), Qt::CaseInsensitive) == 0;
    // A read-only field shows what the program puts there, and the user cannot scroll it by
    // typing: a text wider than the field shows only its end.
    if (auto* field = qobject_cast<QLineEdit*>(widget); field && field->isReadOnly()) {
        if (field->text().trimmed().isEmpty()) return std::nullopt;
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        // The field's own margins around its text: the style's contents and two pixels aside.
        QRect inner = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).marginsRemoved(field->textMargins());
        inner.adjust(2, 0, -2, 0);
        const QFontMetrics fm(field->font());
        TextBox text;
        text.cut = fm.horizontalAdvance(field->text()) > inner.width();
        const CRect box = ScreenRect(control);
        text.rect = CRect(box.left + inner.left(), box.top + inner.top(), box.left + inner.right() + 1, box.top + inner.bottom() + 1);
        return text;
    }
    if (!button && !isLabel) return std::nullopt;
    if (button && ((control->GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW || (control->GetStyle() & (BS_BITMAP | BS_ICON))))
        return std::nullopt;
    const CRect box = ScreenRect(control);
    const int w = box.Width(), h = box.Height();
    TextBox text;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString t = label->text();
        if (t.trimmed().isEmpty()) return std::nullopt;
        const QFontMetrics fm(label->font());
        const int frame = label->frameWidth();
        const int inner = std::max(0, w - 2 * frame);
        QRect needed;
        if (label->wordWrap()) {
            needed = fm.boundingRect(QRect(0, 0, inner, 1 << 16), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, t);
            for (const QString& word : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > inner) text.cut = true;
        } else {
            needed = fm.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignLeft | Qt::AlignTop, t);
        }
        if (needed.width() > inner + 1 || needed.height() > h - 2 * frame + 2) text.cut = true;
        const int tw = std::min(inner, needed.width()), th = std::min(h, needed.height());
        int left = box.left + frame;
        if (label->alignment() & Qt::AlignHCenter) left = box.left + (w - tw) / 2;
        else if (label->alignment() & Qt::AlignRight) left = box.right - frame - tw;
        const int top = (label->alignment() & Qt::AlignVCenter) ? box.top + (h - th) / 2 : box.top + frame;
        text.rect = CRect(left, top, left + tw, top + th);
        return text;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (group->title().trimmed().isEmpty()) return std::nullopt;
        const QFontMetrics fm(group->font());
        const int tw = fm.horizontalAdvance(group->title());
        text.cut = tw + 8 > w;
        text.rect = CRect(box.left + 4, box.top, box.left + 4 + std::min(tw, std::max(0, w - 4)), box.top + std::min(h, fm.height()));
        return text;
    }
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->text().trimmed().isEmpty()) return std::nullopt;
        const QSize hint = button->sizeHint();
        // A multi-line button wraps its text into its box.
        if (control->GetStyle() & BS_MULTILINE) {
            text.rect = box;
            return text;
        }
        text.cut = hint.width() > w + 1;
        text.rect = CRect(box.left, box.top + std::max(0, (h - hint.height()) / 2), box.left + std::min(w, hint.width()),
                          box.top + std::max(0, (h - hint.height()) / 2) + std::min(h, hint.height()));
        return text;
    }
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QString t = push->text();
        t.remove(QLatin1Char('&'));
        if (t.trimmed().isEmpty() || !push->icon().isNull()) return std::nullopt;
        const QFontMetrics fm(push->font());
        const int tw = fm.horizontalAdvance(t);
        text.cut = tw + 4 > w;
        const int tw2 = std::min(w, tw), th = std::min(h, fm.height());
        text.rect = CRect(box.left + (w - tw2) / 2, box.top + (h - th) / 2, box.left + (w - tw2) / 2 + tw2, box.top + (h - th) / 2 + th);
        return text;
    }
    return std::nullopt;
}

inline bool Overlap(const CRect& a, const CRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

inline bool Shown(CWnd* w) { return w && w->GetSafeHwnd() && (w->GetStyle() & WS_VISIBLE); }

struct Checker {
    std::set<ControlKey> allowed; // controls whose place or covered text is meant
    // Parts of a registered control by its class name and the part's id.
    std::set<std::pair<std::string, int>> allowedParts;
    std::vector<std::string> faults;
    int windows = 0;

    bool Allowed(CWnd* control) const
    {
        CWnd* parent = control->GetParent();
        const auto* dialog = dynamic_cast<const CDialog*>(parent);
        if (dialog && allowed.count({dialog->GetTemplateId(), control->GetDlgCtrlID()})) return true;
        return parent && allowedParts.count({parent->GetClassName(), control->GetDlgCtrlID()});
    }

    // Judges the shown children of `window` and, below them, every shown window of the tree.
    void Check(CWnd* window, const std::string& where)
    {
        if (!Shown(window)) return;
        ++windows;
        const CRect client = ClientScreenRect(window);
        std::vector<CWnd*> children;
        for (CWnd* child : window->GetChildren())
            if (Shown(child)) children.push_back(child);
        std::vector<std::optional<TextBox>> texts;
        for (CWnd* child : children) texts.push_back(TextOf(child));
        for (std::size_t i = 0; i < children.size(); ++i) {
            CWnd* child = children[i];
            const CRect r = ScreenRect(child);
            if ((r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom) && !Allowed(child)) {
                std::ostringstream s;
                s << where << ": " << Describe(child) << " at " << r.left - client.left << "," << r.top - client.top << " "
                  << r.Width() << "x" << r.Height() << " outside the client area " << client.Width() << "x" << client.Height();
                faults.push_back(s.str());
            }
            if (texts[i] && texts[i]->cut && !Allowed(child)) faults.push_back(where + ": " + Describe(child) + " cuts its text");
            if (!texts[i]) continue;
            for (std::size_t j = 0; j < children.size(); ++j) {
                if (j == i || (texts[j] && j < i)) continue; // a pair of texts is told once
                // A group box holds controls; only its title is in the way.
                const bool group = qobject_cast<QGroupBox*>(children[j]->Impl() ? children[j]->Impl()->outer.data() : nullptr) != nullptr;
                if (group && !texts[j]) continue;
                const CRect other = texts[j] ? texts[j]->rect : ScreenRect(children[j]);
                if (Overlap(texts[i]->rect, other) && !Allowed(child) && !Allowed(children[j]))
                    faults.push_back(where + ": " + Describe(children[j]) + " covers the text of " + Describe(child));
            }
        }
        for (CWnd* child : children) Check(child, where);
    }
};

} // namespace layout_check
