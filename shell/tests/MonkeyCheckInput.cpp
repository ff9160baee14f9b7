// What the random walk's input must never do: a disabled or hidden control takes none of it, and
// while a modal window is up the keys typed into it run no command of the main window. (Whether
// the loop comes back after each input the walk judges itself: a hang cannot be judged from a
// step's end.)

#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyInputWatch.h"
#include "shell/tests/MonkeyWalk.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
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

std::size_t ProjectHash()
{
    const std::vector<unsigned char> bytes = MonkeyProjectBytes();
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The project as the loop left it idle after the last step. Some work changes the project on its
// own between two steps (a screen recording adds frames, a movie plays): a change a step is
// blamed for must not be one of those, so a step is judged only when the project stood still
// from the last step's end to this step's start.
struct Settled {
    int step = -1;
    std::size_t hash = 0;
};
Settled g_settled;

void Settle()
{
    if (g_settled.step != MonkeyCurrentStep().number) g_settled = {MonkeyCurrentStep().number, ProjectHash()};
}

// The project's hash now when it stood still since the last step ended; 0 when it did not.
std::size_t StillProject()
{
    const std::size_t now = ProjectHash();
    const bool still = g_settled.step == MonkeyCurrentStep().number - 1 && g_settled.hash == now;
    return still ? now : 0;
}

// Whether the project goes on changing with no input while the loop runs a little (a screen
// recording adds its frames as they come): then a change is not blamed on the last step.
bool ChangesOnItsOwn()
{
    const std::size_t now = ProjectHash();
    for (int i = 0; i < 3; ++i) {
        PumpUntil([] { return false; }, 150);
        if (ProjectHash() != now) return true;
    }
    return false;
}

struct Aimed {
    QPointer<QWidget> control;
    std::string value;
    bool judgeProject = false;
    std::size_t project = 0;        // when the project stood still up to the step, else 0
    std::size_t projectAtStart = 0; // as the step began
};
Aimed g_aimed;

HiddenInputWatch& HiddenInput()
{
    static HiddenInputWatch watch;
    return watch;
}

MonkeyCheckRegistrar disabledTakesNoInput({
    "disabled-takes-no-input",
    nullptr,
    [] {
        Settle();
        if (!g_aimed.control) return std::string();
        const Aimed aimed = std::exchange(g_aimed, Aimed{});
        if (MonkeyCurrentStep().targetHidden) {
            const std::string taken = HiddenInput().Taken();
            HiddenInput().Watch(nullptr);
            if (taken.empty()) return std::string();
            std::string what = "the hidden control took " + taken;
            if (ValueOf(aimed.control) != aimed.value) what += " and changed from " + aimed.value + " to " + ValueOf(aimed.control);
            return what;
        }
        // Keys and the wheel go to the window with the keyboard, never to a disabled control:
        // when they changed the project (Ctrl+Z gave an object back), the control follows it.
        const bool followsProject = !aimed.judgeProject && g_settled.hash != aimed.projectAtStart;
        if (ValueOf(aimed.control) != aimed.value && !followsProject)
            return "the disabled control changed from " + aimed.value + " to " + ValueOf(aimed.control);
        if (aimed.judgeProject && aimed.project && g_settled.hash != aimed.project && !ChangesOnItsOwn())
            return std::string("the project changed by input aimed at a disabled control");
        return std::string();
    },
    nullptr,
    [] {
        g_aimed = Aimed{};
        HiddenInput().Watch(nullptr);
        const MonkeyStepInfo& step = MonkeyCurrentStep();
        if (!step.target || !(step.targetDisabled || step.targetHidden)) return;
        g_aimed.control = step.target;
        g_aimed.value = ValueOf(step.target);
        if (step.targetHidden) HiddenInput().Watch(step.target);
        // A click aimed at a disabled control that is shown lands on it and must do nothing at
        // all. Keys and the wheel go to the window with the keyboard (the frame strip's wheel
        // changes the frame): only the control itself is judged then. A screen recording takes in
        // what any input does, and a preview that plays (recording a sound, say) changes the frame
        // on its own, also when it ends; so does a painter filter working under its progress window,
        // and the preview of a painter filter's dialog. A tool that holds the mouse (an outline
        // being drawn point by point) takes the click wherever it lands, to end what it draws.
        g_aimed.judgeProject = step.targetDisabled && !step.targetHidden && !step.keys && !step.wheel && !step.recordingScreen &&
                               !step.playing && !step.working && !step.previewing && !::GetCapture();
        if (g_aimed.judgeProject) g_aimed.project = StillProject();
        else if (!step.targetHidden) g_aimed.projectAtStart = ProjectHash();
    },
});

// What a command of the main window changes beside the pixels of a painter: the objects, their
// kinds and selection, the frames, the current frame and the history. A painter filter's dialog
// draws its preview into the painter it works on whenever one of its own controls takes a key
// (End in its effect list chooses the last effect): under it only these are judged.
std::string CommandState()
{
    CScene& scene = GetScene();
    std::string state = std::to_string(GetComandManager().GetUndoCount()) + "/" + std::to_string(GetComandManager().GetRedoCount()) +
                        " steps; frame " + std::to_string(scene.GetCurFrame()) + " of " +
                        std::to_string(scene.GetFrameList() ? scene.GetFrameList()->GetCount() : 0) + ";";
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        const CGraphObj* object = scene.GetObjectAt(i);
        state += " " + object->GetTypeName() + (object->IsSelected() ? "*" : "");
    }
    return state;
}

struct HeldKeys {
    QPointer<QWidget> modal;
    std::size_t project = 0;
    bool previewing = false;  // a painter filter's dialog: CommandState is judged
    std::string commandState;
};
HeldKeys g_held;

MonkeyCheckRegistrar modalHoldsKeys({
    "modal-holds-keys",
    nullptr,
    [] {
        Settle();
        if (!g_held.modal) return std::string();
        const HeldKeys held = std::exchange(g_held, HeldKeys{});
        // Judged only while the same window is still up: a key that ended it (Return, Escape) may
        // have applied what the window was for.
        if (QApplication::activeModalWidget() != held.modal.data() || !held.modal->isVisible()) return std::string();
        if (held.previewing) {
            if (CommandState() == held.commandState) return std::string();
            return "the key " + MonkeyCurrentStep().text.substr(4) + " changed the project behind the modal window \"" +
                   held.modal->windowTitle().toStdString() + "\" (" + held.commandState + " became " + CommandState() + ")";
        }
        if (held.project && g_settled.hash != held.project && !ChangesOnItsOwn())
            return "the key " + MonkeyCurrentStep().text.substr(4) + " changed the project behind the modal window \"" +
                   held.modal->windowTitle().toStdString() + "\"";
        return std::string();
    },
    nullptr,
    [] {
        g_held = HeldKeys{};
        const MonkeyStepInfo& step = MonkeyCurrentStep();
        // Work under a progress window changes the project by itself while its loop runs the
        // next step: the key is judged only where nothing but input can change the project.
        if (!step.mainAccelerator || !step.modal || step.recordingScreen || step.playing || step.working) return;
        g_held.modal = step.modal;
        g_held.previewing = step.previewing;
        if (g_held.previewing) g_held.commandState = CommandState();
        else g_held.project = StillProject();
    },
});

} // namespace
