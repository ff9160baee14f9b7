// What the random walk's input must never do: a disabled or hidden control takes none of it, and
// while a modal window is up the keys typed into it run no command of the main window. (Whether
// the loop comes back after each input the walk judges itself: a hang cannot be judged from a
// step's end.)

#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// What a control shows as its value, as the toolkit holds it.
std::string ValueOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return "text \"" + e->text().toStdString() + "\"";
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "checked" : "unchecked";
    if (auto* c = qobject_cast<QComboBox*>(w)) return "item " + std::to_string(c->currentIndex()) + " \"" + c->currentText().toStdString() + "\"";
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) return "position " + std::to_string(s->value());
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return "text \"" + s->text().toStdString() + "\"";
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return "text \"" + t->toPlainText().toStdString() + "\"";
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) return "row " + std::to_string(v->currentIndex().row());
    return {};
}

struct Aimed {
    QPointer<QWidget> control;
    std::string value;
    bool judgeProject = false;
    std::vector<unsigned char> project;
};
Aimed g_aimed;

MonkeyCheckRegistrar disabledTakesNoInput({
    "disabled-takes-no-input",
    nullptr,
    [] {
        if (!g_aimed.control) return std::string();
        const Aimed aimed = std::exchange(g_aimed, Aimed{});
        const MonkeyStepInfo& step = MonkeyCurrentStep();
        const std::string state = step.targetHidden ? "hidden" : "disabled";
        if (ValueOf(aimed.control) != aimed.value)
            return "the " + state + " control changed from " + aimed.value + " to " + ValueOf(aimed.control);
        if (aimed.judgeProject && MonkeyProjectBytes() != aimed.project) return "the project changed by input aimed at a " + state + " control";
        return std::string();
    },
    nullptr,
    [] {
        g_aimed = Aimed{};
        const MonkeyStepInfo& step = MonkeyCurrentStep();
        if (!step.target || !(step.targetDisabled || step.targetHidden)) return;
        g_aimed.control = step.target;
        g_aimed.value = ValueOf(step.target);
        // A click or a wheel aimed at a disabled control that is shown lands on it and must do
        // nothing at all. One aimed at a hidden control lands on whatever is shown there, and
        // keys go wherever the keyboard is: only the control itself is judged then.
        g_aimed.judgeProject = step.targetDisabled && !step.targetHidden && !step.keys;
        if (g_aimed.judgeProject) g_aimed.project = MonkeyProjectBytes();
    },
});

struct HeldKeys {
    QPointer<QWidget> modal;
    std::vector<unsigned char> project;
};
HeldKeys g_held;

MonkeyCheckRegistrar modalHoldsKeys({
    "modal-holds-keys",
    nullptr,
    [] {
        if (!g_held.modal) return std::string();
        const HeldKeys held = std::exchange(g_held, HeldKeys{});
        // Judged only while the same window is still up: a key that ended it (Return, Escape) may
        // have applied what the window was for.
        if (QApplication::activeModalWidget() != held.modal.data() || !held.modal->isVisible()) return std::string();
        if (MonkeyProjectBytes() != held.project)
            return "the key " + MonkeyCurrentStep().text.substr(4) + " changed the project behind the modal window \"" +
                   held.modal->windowTitle().toStdString() + "\"";
        return std::string();
    },
    nullptr,
    [] {
        g_held = HeldKeys{};
        const MonkeyStepInfo& step = MonkeyCurrentStep();
        if (!step.mainAccelerator || !step.modal) return;
        g_held.modal = step.modal;
        g_held.project = MonkeyProjectBytes();
    },
});

} // namespace
