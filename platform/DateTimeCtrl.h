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

// lParam: the time in seconds since 1970.
constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
constexpr UINT MCM_SETTODAY = 0x100A;

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, DATETIMEPICK_CLASS, "", style | WS_CHILD, rect, parent, id);
    }
    void SetTime(std::int64_t seconds) { SendMessage(DTM_SETSYSTEMTIME, 0, static_cast<LPARAM>(seconds)); }
};

class CMonthCalCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, MONTHCAL_CLASS, "", style | WS_CHILD, rect, parent, id);
    }
    void SetToday(std::int64_t seconds) { SendMessage(MCM_SETTODAY, 0, static_cast<LPARAM>(seconds)); }
};
