/*
 * Turns Qt's tablet events into samples and hands them to the program on request. AfxTabletEvent
 * converts an event on the opened window and queues it; ReadPacket takes the newest sample and
 * drops the rest, while WaitPacket runs a nested event loop until QueueSample or a timer ends it.
 * Samples are accepted only between opening and Close, and both empty the queue.
 */
#include "platform/Tablet.h"

#include "platform/Messages.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QInputDevice>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<CTablet> g_tablet;
constexpr long long kStaleMs = 250;

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Negative means that the device list is asked; 0 and above force the answer.
int g_presentOverride = -1;

bool StylusAttached()
{
    if (g_presentOverride >= 0) return g_presentOverride != 0;
    for (const QInputDevice* device : QInputDevice::devices()) {
        const auto type = device->type();
        if (type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush) return true;
    }
    return false;
}

// The pen's rotation as an angle and a unit axis: tilt about the two axes, then the barrel's
// rotation about the pen's own length.
void Orientation(float xTiltDeg, float yTiltDeg, float rotationDeg, CTabletSample& s)
{
    const double d = 3.14159265358979323846 / 180.0;
    // The axes cross over: leaning along y turns the pen about the x axis, and leaning along x
    // turns it about y.
    const double ax = yTiltDeg * d, ay = xTiltDeg * d, az = rotationDeg * d;
    const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
                 sz = std::sin(az);
    // R = Rz * Ry * Rx
    const double m[3][3] = {
        {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
        {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
        {-sy, cy * sx, cy * cx},
    };
    const double trace = m[0][0] + m[1][1] + m[2][2];
    // The trace of a rotation matrix is 1 + 2cos(angle). A barrel turn of 90 degrees without tilt
    // has trace 1, so the angle is acos(0), a quarter turn. The clamp keeps rounding from pushing
    // the value outside the range of acos.
    const double angle = std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0));
    s.orientationAngle = static_cast<float>(angle);
    // These differences are the axis times 2sin(angle); for the same quarter turn they are (0, 0,
    // 2), which normalizes to (0, 0, 1).
    double x = m[2][1] - m[1][2], y = m[0][2] - m[2][0], z = m[1][0] - m[0][1];
    const double length = std::sqrt(x * x + y * y + z * z);
    // An upright, unturned pen leaves no differences to normalize, so dividing would fail; it gets
    // angle 0 about z.
    if (angle == 0.0 || length < 1e-12) {
        s.orientationAxis[0] = 0.0f;
        s.orientationAxis[1] = 0.0f;
        s.orientationAxis[2] = 1.0f;
        if (length < 1e-12) s.orientationAngle = 0.0f;
        return;
    }
    s.orientationAxis[0] = static_cast<float>(x / length);
    s.orientationAxis[1] = static_cast<float>(y / length);
    s.orientationAxis[2] = static_cast<float>(z / length);
}

} // namespace

CTablet* GetTabletInstance()
{
    if (!g_tablet) g_tablet = std::make_unique<CTablet>();
    return g_tablet.get();
}

bool CTablet::Open(CWnd* window, int digitizing)
{
    // Without a pen this returns before touching anything, so a context opened earlier keeps its
    // window and queue.
    if (!StylusAttached()) return false;
    m_window = window;
    return OpenContext(digitizing);
}

bool CTablet::OpenContext(int digitizing)
{
    m_digitizing = digitizing ? 1 : 0;
    m_open = true;
    m_queue.clear();
    return true;
}

void CTablet::Close()
{
    m_open = false;
    m_window = nullptr;
    m_queue.clear();
}

void CTablet::QueueSample(const CTabletSample& sample)
{
    if (!m_open) return;
    m_queue.push_back(Queued{sample, NowMs()});
    // Only the newest counts; an unread backlog is of no use.
    while (m_queue.size() > 256) m_queue.pop_front();
    // Ends the nested loop in WaitPacket, if one is running, so that it returns before its
    // timeout.
    if (m_waiting) m_waiting->quit();
}

bool CTablet::ReadPacket(CTabletSample& sample)
{
    if (!m_open || m_queue.empty()) return false;
    const Queued newest = m_queue.back();
    // The queue is emptied before the age is checked, so a sample 300 ms old is refused and also
    // gone for the next call.
    m_queue.clear();
    if (NowMs() - newest.stampMs > kStaleMs) return false;
    sample = newest.sample;
    return true;
}

bool CTablet::WaitPacket(CTabletSample& sample, int timeoutMs)
{
    if (!m_open) return false;
    // A queued sample decides the answer at once: if it is too old the result is false, without
    // waiting for a fresh one.
    if (!m_queue.empty()) return ReadPacket(sample);
    if (timeoutMs <= 0 || !QCoreApplication::instance()) return false;
    // The desktop's events go on being processed (the samples come with them); the program's
    // own messages stay queued.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // Waits can nest when an event handled in the loop starts another. The inner loop receives the
    // quit, and the outer one is put back afterwards.
    QEventLoop* outer = m_waiting;
    m_waiting = &loop;
    CKeepPostedMessages keep;
    loop.exec();
    m_waiting = outer;
    // After a timeout with no sample the queue is still empty, so this returns false.
    return ReadPacket(sample);
}

void AfxSetTabletPresentForTest(int present) { g_presentOverride = present; }

void AfxInjectTabletSample(const CTabletSample& sample) { GetTabletInstance()->QueueSample(sample); }

void AfxTabletEvent(CWnd* wnd, QTabletEvent* e, QWidget* widget)
{
    // Reads the pointer directly, so an event that arrives before anyone has asked for the tablet
    // doesn't create one.
    CTablet* tablet = g_tablet.get();
    if (!tablet || !tablet->IsOpen() || !wnd || tablet->GetWindow() != wnd || !widget) return;
    CTabletSample s;
    const QPointF at = e->position();
    // Position becomes a fraction of the widget: x 100 in a width of 400 gives 0.25. A widget
    // without size gives 0 instead of a division by zero.
    s.x = widget->width() > 0 ? static_cast<float>(at.x() / widget->width()) : 0.0f;
    s.y = widget->height() > 0 ? static_cast<float>(at.y() / widget->height()) : 0.0f;
    s.pressure = static_cast<float>(std::clamp(e->pressure(), 0.0, 1.0));
    s.tangentPressure = static_cast<float>(std::clamp(e->tangentialPressure(), -1.0, 1.0));
    // The mask keeps the low 31 bits, so the id fits an int and is never negative; 0 stands for no
    // device.
    s.physicalId = static_cast<int>(e->pointingDevice() ? e->pointingDevice()->uniqueId().numericId() & 0x7FFFFFFF : 0);
    const Qt::MouseButtons buttons = e->buttons();
    if (buttons & Qt::LeftButton) s.buttons |= 1;
    if (buttons & (Qt::MiddleButton | Qt::RightButton)) s.buttons |= 2;
    s.cursor = e->pointerType() == QPointingDevice::PointerType::Eraser ? 2 : 1;
    Orientation(e->xTilt(), e->yTilt(), static_cast<float>(e->rotation()), s);
    tablet->QueueSample(s);
}
