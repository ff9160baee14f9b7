// Message boxes of the window layer: answered by the test script when one is queued, recorded,
// refused in a headless run without an answer, and otherwise shown as a Qt box.

#include "platform/MessageBox.h"
#include "platform/ModalScript.h"
#include "platform/QtBridge.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>

namespace {

int ShowBox(void* hwnd, const std::string& text, const std::string& caption, UINT type)
{
    ModalRecord record{ModalKind::MessageBox, text, caption, type, 0};
    ModalAnswer answer;
    const bool scripted = CModalScript::Take(ModalKind::MessageBox, &answer);
    if (scripted && answer.result != kModalShownAnswer) {
        record.result = answer.result;
        CModalScript::Record(record);
        return answer.result;
    }
    CModalScript::Record(record);
    if (!scripted) CModalScript::FailIfHeadless(ModalKind::MessageBox, text);

    CWnd* owner = CWnd::FromHandle(static_cast<HWND>(hwnd));
    QMessageBox box(owner && owner->Impl() ? owner->Impl()->outer.data() : nullptr);
    box.setText(ToQ(text));
    box.setWindowTitle(ToQ(caption.empty() ? std::string("Vexaloom") : caption));
    // A box is at least as wide as its caption needs, as a system message box is: a short text
    // ("There is not Icon") would leave the title bar too narrow for the caption beside the
    // window manager's buttons, and the caption would be cut to a few letters. The title bar's
    // font is the manager's; a bold one of the program's size, with room for three buttons,
    // stands in for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont title = box.font();
        title.setBold(true);
        constexpr int kTitleBarButtons = 3 * 28 + 32;
        const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1, grid->columnCount());
    }
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button { int id; const char* text; };
    std::vector<Button> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
    }
    std::vector<QPushButton*> made;
    for (const Button& b : buttons) made.push_back(box.addButton(QString::fromLatin1(b.text), QMessageBox::ActionRole));
    const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, made.size() - 1);
    box.setDefaultButton(made[def]);
    // Escape and the title bar's close button answer Cancel, or the only button there is; a
    // box without either (Yes/No) waits for a button.
    for (size_t i = 0; i < made.size(); ++i)
        if (buttons[i].id == IDCANCEL || made.size() == 1) box.setEscapeButton(made[i]);
    // Ctrl+C copies the whole box as a system message box does, title, text and buttons
    // between dashed lines, so that a user can paste what it said into a report.
    QShortcut copy(QKeySequence::Copy, &box);
    QObject::connect(&copy, &QShortcut::activated, &box, [&] {
        const QString rule = QStringLiteral("---------------------------\n");
        QString buttonsLine;
        for (const Button& b : buttons) buttonsLine += QString::fromLatin1(b.text).remove(QLatin1Char('&')) + QStringLiteral("   ");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + QLatin1Char('\n') + rule + box.text() + QLatin1Char('\n') +
                                              rule + buttonsLine + QLatin1Char('\n') + rule);
    });
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].id;
    // Closed with the window's close box: Cancel when there is one, else the only button.
    for (const Button& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    return buttons.size() == 1 ? buttons.front().id : IDCANCEL;
}

} // namespace

void AfxInstallWindowMessageBox()
{
    SetMessageBoxHandler([](void* hwnd, const std::string& text, const std::string& caption, UINT type) {
        return ShowBox(hwnd, text, caption, type);
    });
}
