// When the random walk takes the program's loop for idle and judges its step: not while a dialog
// the step ended is still inside its modal loop, nor while a key typed into a dialog waits in the
// queue, as the command that opened the dialog finishes only once that loop returns.

#include "imagefx/GrayParams.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/EffectPage.h"
#include "platform/Dialog.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/MonkeyIdle.h"
#include "shell/tests/ProgramRun.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct MonkeyIdleTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;

    void SetUp() override
    {
        ResetProgramState();
        ASSERT_TRUE(StartProgram(app));
        CModalScript::Reset();
        // The dialog runs its own loop, as it does for a user and for the walk.
        CModalScript::SetAnsweredByInput(true);
    }
    void TearDown() override
    {
        CModalScript::SetAnsweredByInput(false);
        StopProgram(app);
    }
};

// Effect > Image Effect > Gray asks for its key frames in Keyframes Setup and grows the object's
// frames only after Ok. Between the Ok and the return of the dialog's loop the walk must see work
// still queued: judged there, the growth would land in the next step and be blamed on it.
namespace {

// The first object selected, and the image effect page's list index of Gray.
int SelectFirstObjectAndFindGray(CGraphObj*& object)
{
    CScene& scene = GetScene();
    EXPECT_GT(scene.GetObjectCount(), 0);
    object = scene.GetObjectAt(0);
    scene.SelectNone();
    object->SetSelected(1);
    scene.UpdateAllViews(nullptr, ChangeKind::Selection);
    PumpWaitingMessages();
    EXPECT_EQ(scene.GetCurrentObject(), object);
    CEffectPage* page = GetAttributePanel() ? GetAttributePanel()->GetImageEffectPage() : nullptr;
    if (!page) return -1;
    for (int i = 0; i < page->GetCombo().GetCount(); ++i)
        if (page->TypeAt(i) == kGrayEffectId) return i;
    return -1;
}

} // namespace

// Escape typed into Keyframes Setup goes through the queue to the dialog's loop, which cancels
// the dialog; the effect is then given without key frames. While the key waits there the walk
// waits too (a judged step would make the next one take the blame), as long as the dialog's loop
// waits to read it; in a loop inside it that does not read the queue only for a while, which
// must not stop the walk.
TEST_F(MonkeyIdleTest, AKeyTypedIntoADialogIsWaitedForWhileItIsQueued)
{
    CGraphObj* object = nullptr;
    const int gray = SelectFirstObjectAndFindGray(object);
    ASSERT_GE(gray, 0);
    const int endBefore = object->GetEndFrame();
    bool typed = false, queued = false, waited = false, waitedLate = false, boundedWait = true, upWhileQueued = false;
    std::function<void()> answer = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* focus = QApplication::focusWidget();
        if (!modal || !focus || (focus != modal && !modal->isAncestorOf(focus))) {
            QTimer::singleShot(10, answer);
            return;
        }
        QTest::keyClick(focus->window()->windowHandle(), Qt::Key_Escape);
        typed = true;
        queued = MonkeyQueueHoldsWork();
        upWhileQueued = QApplication::activeModalWidget() == modal;
        waited = MonkeyStepStillQueued(0, 1000);
        waitedLate = MonkeyStepStillQueued(1001, 1000);
        // A loop of the toolkit's own inside the wait, which does not read the queue.
        QEventLoop own;
        QTimer::singleShot(0, &own, [&] {
            boundedWait = MonkeyStepStillQueued(1001, 1000);
            own.quit();
        });
        own.exec();
    };
    QTimer::singleShot(0, answer);
    GetAttributePanel()->SelectImageEffect(gray);

    ASSERT_TRUE(typed) << "Keyframes Setup did not come up with the keyboard in it";
    EXPECT_TRUE(queued && upWhileQueued) << "the key did not wait in the queue with the dialog up";
    EXPECT_TRUE(waited) << "the walk would judge its step while the key typed into the dialog is queued";
    EXPECT_TRUE(waitedLate) << "the walk would judge its step on a busy machine while the dialog's loop, which reads the key next, waits";
    EXPECT_FALSE(boundedWait) << "the walk would wait past its deadline for a dialog's queue that a loop inside it does not read";
    EXPECT_EQ(object->GetEndFrame(), endBefore) << "Escape did not cancel the key frames";
    PumpWaitingMessages();
    EXPECT_FALSE(MonkeyStepStillQueued(0, 1000));
}

TEST_F(MonkeyIdleTest, ADialogEndedInsideItsLoopIsWorkStillQueued)
{
    CScene& scene = GetScene();
    ASSERT_GT(scene.GetObjectCount(), 0);
    CGraphObj* object = scene.GetObjectAt(0);
    scene.SelectNone();
    object->SetSelected(1);
    scene.UpdateAllViews(nullptr, ChangeKind::Selection);
    PumpWaitingMessages();
    ASSERT_EQ(scene.GetCurrentObject(), object);
    CAttributePanel* panel = GetAttributePanel();
    ASSERT_NE(panel, nullptr);
    CEffectPage* page = panel->GetImageEffectPage();
    ASSERT_NE(page, nullptr);
    int gray = -1;
    for (int i = 0; i < page->GetCombo().GetCount(); ++i)
        if (page->TypeAt(i) == kGrayEffectId) gray = i;
    ASSERT_GE(gray, 0);

    const int endBefore = object->GetEndFrame();
    bool answered = false, queuedAfterOk = false;
    int endAtOk = -1;
    std::function<void()> answer = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = modal ? dynamic_cast<CDialog*>(AfxWndOfWidget(modal)) : nullptr;
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        // Ok, as its button sends it.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        answered = true;
        queuedAfterOk = MonkeyQueueHoldsWork();
        endAtOk = object->GetEndFrame();
    };
    QTimer::singleShot(0, answer);
    panel->SelectImageEffect(gray);

    ASSERT_TRUE(answered) << "Keyframes Setup did not come up";
    EXPECT_EQ(endAtOk, endBefore) << "the frames grew before the dialog's loop returned";
    EXPECT_GT(object->GetEndFrame(), endBefore) << "Ok in Keyframes Setup grew no frames";
    EXPECT_TRUE(queuedAfterOk) << "the loop was taken for idle while the dialog's end was still queued";
    // Once the command has finished, the loop is idle again: the walk goes on.
    PumpWaitingMessages();
    EXPECT_FALSE(MonkeyQueueHoldsWork());
}
