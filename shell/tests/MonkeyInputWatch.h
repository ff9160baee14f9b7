#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <string>

// The input the toolkit hands to a hidden control while a step runs. The toolkit itself gives a
// hidden control none: a click lands on whatever is shown at its place, keys and the wheel go to
// the window with the keyboard. What that input does may change what the hidden control shows (a
// click on the canvas selects another object, Ctrl+Z takes an effect back, and the pages follow
// the current object), so its value says nothing; input that reaches it came by a road of the
// program's own (one that replays input to a control), which is what the check is for.
class HiddenInputWatch : public QObject {
public:
    void Watch(QWidget* control)
    {
        if (!m_installed) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
        m_control = control;
        m_taken.clear();
    }
    // The first input the control was given since Watch, in words; empty when none.
    std::string Taken() const { return m_taken; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A control the step's own input brought into sight (a first click that turned the page
        // it is on) takes the rest of that input as any shown control does.
        if (!m_control || !m_taken.empty() || !object->isWidgetType() || m_control->isVisible()) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (widget != m_control && !m_control->isAncestorOf(widget)) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: m_taken = "a mouse press"; break;
        case QEvent::MouseButtonRelease: m_taken = "a mouse release"; break;
        case QEvent::KeyPress: m_taken = "a key"; break;
        case QEvent::Wheel: m_taken = "a wheel turn"; break;
        default: break;
        }
        return false;
    }

private:
    bool m_installed = false;
    QPointer<QWidget> m_control;
    std::string m_taken;
};
