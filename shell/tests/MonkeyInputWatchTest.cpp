// The walk's watch on a hidden control: input the toolkit routes by itself never reaches the
// control, input handed to it straight is named.

#include "platform/Messages.h"
#include "platform/QtBridge.h"
#include "shell/tests/MonkeyInputWatch.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct Shown {
    bool app = (EnsureQtApplication(), true);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* hidden = new QLineEdit(window.get());
    QLineEdit* beside = new QLineEdit(window.get());
    Shown()
    {
        window->resize(300, 100);
        hidden->setGeometry(10, 10, 200, 24);
        beside->setGeometry(10, 40, 200, 24);
        window->show();
        hidden->hide();
        beside->setFocus();
        PumpUntil([] { return false; }, 30);
    }
};

} // namespace

// A click at the hidden field's place, keys and the wheel through the window system: the
// toolkit gives the hidden field none of them, so the watch names nothing.
TEST(MonkeyInputWatch, InputTheToolkitRoutesNeverReachesAHiddenControl)
{
    Shown shown;
    HiddenInputWatch watch;
    watch.Watch(shown.hidden);
    QWindow* window = shown.window->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint place = shown.hidden->geometry().center();
    QTest::mouseClick(window, Qt::LeftButton, {}, place);
    QTest::keyClick(window, Qt::Key_5);
    QWheelEvent wheel(QPointF(place), QPointF(window->mapToGlobal(place)), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_EQ(watch.Taken(), "");
    EXPECT_EQ(shown.hidden->text(), "");
}

// Input handed to the hidden field, or to a part of it, by a road of the program's own is named.
TEST(MonkeyInputWatch, InputHandedToAHiddenControlIsNamed)
{
    const QPointF at(5, 5);
    const struct {
        const char* taken;
        std::function<std::unique_ptr<QEvent>()> event;
    } rows[] = {
        {"a mouse press", [&] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }},
        {"a mouse release", [&] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier); }},
        {"a key", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5"); }},
        {"a wheel turn", [&] { return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.taken);
        Shown shown;
        HiddenInputWatch watch;
        watch.Watch(shown.hidden);
        std::unique_ptr<QEvent> event = row.event();
        QCoreApplication::sendEvent(shown.hidden, event.get());
        EXPECT_EQ(watch.Taken(), row.taken);
        // Shown again by the step, the control takes input as any shown control does.
        watch.Watch(shown.hidden);
        shown.hidden->show();
        std::unique_ptr<QEvent> shownEvent = row.event();
        QCoreApplication::sendEvent(shown.hidden, shownEvent.get());
        EXPECT_EQ(watch.Taken(), "");
        shown.hidden->hide();
        // The watch is ended for the next step: what comes after is no longer its.
        watch.Watch(nullptr);
        std::unique_ptr<QEvent> again = row.event();
        QCoreApplication::sendEvent(shown.hidden, again.get());
        EXPECT_EQ(watch.Taken(), "");
    }
}
