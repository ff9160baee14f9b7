#include "platform/DateTimeCtrl.h"

#include "platform/ControlWidgets.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

QDateTime FromSeconds(LPARAM seconds) { return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds)); }

// The picker: an edit field of the date or time, with the "none" check box in front when the
// style asks for it (Windows draws one inside the field).
class DateTimePicker : public QWidget {
public:
    DateTimePicker(DWORD style, QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (style & DTS_SHOWNONE) {
            none = new QCheckBox(this);
            none->setChecked(true);
            layout->addWidget(none);
        }
        edit = new QDateTimeEdit(this);
        const bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
        const QLocale locale;
        edit->setDisplayFormat(time ? locale.timeFormat(QLocale::LongFormat)
                               : (style & DTS_LONGDATEFORMAT) ? locale.dateFormat(QLocale::LongFormat)
                                                              : locale.dateFormat(QLocale::ShortFormat));
        // A picker without up-down arrows drops a calendar down.
        edit->setCalendarPopup(!(style & DTS_UPDOWN));
        layout->addWidget(edit, 1);
    }
    QCheckBox* none = nullptr;
    QDateTimeEdit* edit = nullptr;
};

// The calendar with the line of today's date under it unless the style takes it away.
class MonthCalendar : public QWidget {
public:
    MonthCalendar(DWORD style, QWidget* parent) : QWidget(parent), m_style(style)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        calendar = new QCalendarWidget(this);
        calendar->setGridVisible(false);
        calendar->setVerticalHeaderFormat(style & MCS_WEEKNUMBERS ? QCalendarWidget::ISOWeekNumbers
                                                                  : QCalendarWidget::NoVerticalHeader);
        layout->addWidget(calendar, 1);
        if (!(style & MCS_NOTODAY)) {
            today = new QLabel(this);
            today->setAlignment(Qt::AlignCenter);
            layout->addWidget(today);
        }
        SetToday(QDate::currentDate());
    }
    void SetToday(const QDate& date)
    {
        if (m_today.isValid()) calendar->setDateTextFormat(m_today, QTextCharFormat());
        m_today = date;
        calendar->setSelectedDate(date);
        calendar->setCurrentPage(date.year(), date.month());
        if (!(m_style & MCS_NOTODAYCIRCLE)) {
            // Windows rings today's day in red.
            QTextCharFormat ring;
            ring.setForeground(QColor(Qt::red));
            ring.setFontWeight(QFont::Bold);
            calendar->setDateTextFormat(date, ring);
        }
        if (today) today->setText(QStringLiteral("Today: ") + QLocale().toString(date, QLocale::ShortFormat));
    }
    QCalendarWidget* calendar = nullptr;
    QLabel* today = nullptr;

private:
    DWORD m_style;
    QDate m_today;
};

} // namespace

QWidget* MakeDateTimePicker(CWnd*, const CREATESTRUCT& cs, QWidget* parent)
{
    return new DateTimePicker(static_cast<DWORD>(cs.style), parent);
}

LRESULT DateTimePickerProc(CWnd* wnd, UINT message, WPARAM, LPARAM lParam, bool* handled)
{
    auto* picker = dynamic_cast<DateTimePicker*>(wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr);
    *handled = picker && message == DTM_SETSYSTEMTIME;
    if (*handled) picker->edit->setDateTime(FromSeconds(lParam));
    return 0;
}

QWidget* MakeMonthCalendar(CWnd*, const CREATESTRUCT& cs, QWidget* parent)
{
    return new MonthCalendar(static_cast<DWORD>(cs.style), parent);
}

LRESULT MonthCalendarProc(CWnd* wnd, UINT message, WPARAM, LPARAM lParam, bool* handled)
{
    auto* calendar = dynamic_cast<MonthCalendar*>(wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr);
    *handled = calendar && message == MCM_SETTODAY;
    if (*handled) calendar->SetToday(FromSeconds(lParam).date());
    return 0;
}
