#pragma once

// Date-time pickers ("SysDateTimePick32") and month calendars ("SysMonthCal32"). Times travel as
// seconds since 1970 (the 32-bit CTime of the program's records), shown in local time.

#include "platform/Wnd.h"

#include <cstdint>

#define DATETIMEPICK_CLASS "SysDateTimePick32"
#define MONTHCAL_CLASS "SysMonthCal32"

constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;

constexpr DWORD MCS_DAYSTATE = 0x0001;
constexpr DWORD MCS_MULTISELECT = 0x0002;
constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
constexpr DWORD MCS_NOTODAY = 0x0010;

// lParam: the time in seconds since 1970. DTM_GETSYSTEMTIME writes it to the std::int64_t that
// lParam points at and answers GDT_VALID.
constexpr UINT DTM_GETSYSTEMTIME = 0x1001;
constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
constexpr LRESULT GDT_VALID = 0;
// A user's change of a picker's date or time, sent to its parent as WM_NOTIFY.
constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);

// The times a picker accepts: those a 32-bit count of seconds since 1970 holds (1970-01-01 to
// 2038-01-19 UTC), the range of the program's records.
constexpr std::int64_t kFirstPickerTime = 0;
constexpr std::int64_t kLastPickerTime = 0x7FFFFFFF;
constexpr UINT MCM_SETTODAY = 0x100A;

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, DATETIMEPICK_CLASS, "", style | WS_CHILD, rect, parent, id);
    }
    void SetTime(std::int64_t seconds) { SendMessage(DTM_SETSYSTEMTIME, 0, static_cast<LPARAM>(seconds)); }
    std::int64_t GetTime()
    {
        std::int64_t seconds = 0;
        SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&seconds));
        return seconds;
    }
};

class CDataExchange;
// The picker's time as seconds since 1970. The picker shows a time or a date as its style says
// now (DTS_TIMEFORMAT), also after ModifyStyle.
void DDX_DateTimeCtrl(CDataExchange* dx, int id, std::int32_t& seconds);

class CMonthCalCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, MONTHCAL_CLASS, "", style | WS_CHILD, rect, parent, id);
    }
    void SetToday(std::int64_t seconds) { SendMessage(MCM_SETTODAY, 0, static_cast<LPARAM>(seconds)); }
};
