#pragma once

// The object that receives commands and messages through a message map: a static table per
// class, searched from the most derived class to its bases. The tables are written with the
// macros of platform/MessageMap.h, for example:
//
//     BEGIN_MESSAGE_MAP(CCanvas, CWnd)
//         ON_WM_LBUTTONDOWN()
//         ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
//         ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
//     END_MESSAGE_MAP()
//
// Handlers are named without class and ampersand, as in the older form of those maps.

#include "platform/RuntimeClass.h"
#include "platform/WinUser.h"

class CCmdTarget;
class CCmdUI;

// Marks message handlers in class declarations, for the reader.
#define afx_msg

// A handler called with the message's two parameters; it returns the message's result.
using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// Codes of the command entries: a plain command and the update of its user-interface state.
// Control notifications use their own codes (BN_CLICKED, EN_CHANGE, ...).
constexpr UINT CN_COMMAND = 0;
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;
// Marks a map entry for WM_NOTIFY: the code then is the notification code.
constexpr UINT AFX_ENTRY_NOTIFY = WM_NOTIFY;

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;          // the message; WM_COMMAND and WM_NOTIFY entries match code and ids too
    UINT nCode;             // notification or command code
    UINT nID;               // first control or command id
    UINT nLastID;           // last id of a range (equal to nID otherwise)
    const UINT* pRegistered; // a registered message number, read when the entry is searched
    AFX_PMSG pfn;           // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Looks for a command entry for the id and code and calls it. For CN_UPDATE_COMMAND_UI the
    // extra pointer is the CCmdUI. Returns TRUE when an entry handled it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The first entry of this object's maps (most derived first) for a plain message; null when none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
    // The first command or notification entry matching the message kind, code and id.
    const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT message, UINT code, UINT id) const;

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    static const CRuntimeClass classCCmdTarget;
};

#include "platform/MessageMap.h"
