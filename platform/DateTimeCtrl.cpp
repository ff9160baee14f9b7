/*
 * Builds the date-time picker and the month calendar from Qt widgets and turns the control
 * messages sent to their windows into calls on them. The Make functions create a widget; the Proc
 * functions find it again as the client widget of the CWnd and report through handled whether they
 * took the message. A picker keeps its time in value, apart from what its edit field shows, and
 * the setting flag tells the program's changes from the user's. DDX_DateTimeCtrl uses the same
 * messages to move times between a dialog and a record.
 */
#include "platform/DateTimeCtrl.h"

#include "platform/ControlWidgets.h"
#include "platform/Dialog.h"
#include "platform/WndImpl.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The result is in local time, so taking its date() gives the local day.
QDateTime FromSeconds(LPARAM seconds) { return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds)); }

// The picker: an edit field of the date or time, with the "none" check box in front when the
// style asks for it (Windows draws one inside the field).
class DateTimePicker : public QWidget {
public:
    DateTimePicker(HWND hwnd, DWORD style, QWidget* parent) : QWidget(parent)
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
        // Must be set before ApplyStyle, which puts value into the field.
        value = FromSeconds(0);
        ApplyStyle(style);
        layout->addWidget(edit, 1);
        // Only the user's changes are told to the parent, not those the program sets. A field
        // that shows only the date or only the time changes only that part of the value.
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this, hwnd](const QDateTime&) {
            if (setting) return;
            const QDateTime shown = edit->dateTime();
            // With 10 May 14:30 held and a date-only field moved to 12 May, only setDate runs and
            // value becomes 12 May 14:30.
            if (!(edit->displayedSections() & QDateTimeEdit::DateSections_Mask)) value.setTime(shown.time());
            else if (!(edit->displayedSections() & QDateTimeEdit::TimeSections_Mask)) value.setDate(shown.date());
            else value = shown;
            // A new date joined to the kept time can pass the last accepted second even when the
            // field's own range was respected.
            value = Clamped(value);
            NMHDR header{};
            AfxNotifyParent(hwnd, &header, DTN_DATETIMECHANGE);
        });
    }
    static QDateTime Clamped(const QDateTime& t)
    {
        const qint64 s = std::clamp<qint64>(t.toSecsSinceEpoch(), kFirstPickerTime, kLastPickerTime);
        return FromSeconds(static_cast<LPARAM>(s));
    }
    void ApplyStyle(DWORD style)
    {
        // DateTimePickerProc calls this before each message it handles, so an unchanged style must
        // leave the field alone.
        if (style == applied) return;
        applied = style;
        // DTS_TIMEFORMAT (0x0009) shares bit 0x0001 with DTS_UPDOWN, so the whole mask is
        // compared: a style of 0x0001 is a date with arrows, not a time.
        const bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
        const QLocale locale;
        // The calls below can emit dateTimeChanged. Without the flag, the handler would copy a
        // half-configured field into value and notify the parent.
        setting = true;
        edit->setDisplayFormat(time ? locale.timeFormat(QLocale::LongFormat)
                               : (style & DTS_LONGDATEFORMAT) ? locale.dateFormat(QLocale::LongFormat)
                                                              : locale.dateFormat(QLocale::ShortFormat));
        // A format without date sections pins the field's dates; the range comes back with
        // the date shown.
        edit->setDateTimeRange(FromSeconds(kFirstPickerTime), FromSeconds(kLastPickerTime));
        edit->setDateTime(value);
        setting = false;
        // A picker without up-down arrows drops a calendar down.
        edit->setCalendarPopup(!(style & DTS_UPDOWN));
    }
    void SetSeconds(std::int64_t seconds)
    {
        // The raw count is clamped before it becomes a QDateTime, so -5 turns into 0 and a count
        // too large into kLastPickerTime.
        value = Clamped(FromSeconds(static_cast<LPARAM>(std::clamp<std::int64_t>(seconds, kFirstPickerTime, kLastPickerTime))));
        setting = true;
        edit->setDateTime(value);
        setting = false;
    }
    // The full date and time, which DTM_GETSYSTEMTIME reports; the field may show only one part of
    // it.
    QDateTime value;
    // Stays null unless the style at creation has DTS_SHOWNONE; ApplyStyle does not add it later.
    QCheckBox* none = nullptr;
    QDateTimeEdit* edit = nullptr;
    bool setting = false;
    // All bits set stands for no style applied yet, so the constructor's call to ApplyStyle does
    // its full work.
    DWORD applied = 0xFFFFFFFFu;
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
        // Clears the mark of the previous day so that only one day is ringed; on the first call
        // m_today is still invalid.
        if (m_today.isValid()) calendar->setDateTextFormat(m_today, QTextCharFormat());
        m_today = date;
        // The selection and the visible page move along with today, replacing a day the user had
        // selected.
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
    // Null when the style has MCS_NOTODAY.
    QLabel* today = nullptr;

private:
    DWORD m_style;
    QDate m_today;
};

} // namespace

QWidget* MakeDateTimePicker(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    return new DateTimePicker(wnd ? wnd->m_hWnd : nullptr, static_cast<DWORD>(cs.style), parent);
}

LRESULT DateTimePickerProc(CWnd* wnd, UINT message, WPARAM, LPARAM lParam, bool* handled)
{
    // A missing window or a client widget of another type gives null, which leaves the message
    // unhandled.
    auto* picker = dynamic_cast<DateTimePicker*>(wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr);
    *handled = picker && (message == DTM_SETSYSTEMTIME || message == DTM_GETSYSTEMTIME);
    if (!*handled) return 0;
    // The program may have changed the style since the last exchange.
    picker->ApplyStyle(wnd->GetStyle());
    if (message == DTM_SETSYSTEMTIME) {
        picker->SetSeconds(static_cast<std::int64_t>(lParam));
        return 0;
    }
    // The answer comes from value, so a date-only picker also returns the time of day it was
    // given. A null lParam writes nothing.
    if (auto* out = reinterpret_cast<std::int64_t*>(lParam)) *out = picker->value.toSecsSinceEpoch();
    return GDT_VALID;
}

void DDX_DateTimeCtrl(CDataExchange* dx, int id, std::int32_t& seconds)
{
    CWnd* picker = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!picker) return;
    if (dx->m_bSaveAndValidate) {
        std::int64_t value = 0;
        picker->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
        // Both limits fit in 32 bits, so the narrowing cast cannot change the number.
        seconds = static_cast<std::int32_t>(std::clamp(value, kFirstPickerTime, kLastPickerTime));
    } else {
        // A negative record is clamped to 0 by SetSeconds, and the next save then stores 0.
        picker->SendMessage(DTM_SETSYSTEMTIME, 0, static_cast<LPARAM>(seconds));
    }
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
