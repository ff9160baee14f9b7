#pragma once

// Answers for everything modal, for tests: message boxes, dialogs, common dialogs and popup
// menus take the next scripted answer of their kind instead of waiting for a user, and every
// one shown is recorded, so that a test can assert on what the user would have seen.
//
// Without a scripted answer, a box or dialog in a headless run (no display, or the offscreen
// platform) throws CModalUnanswered with its text: the test fails with that text instead of
// hanging.

#include "platform/WinTypes.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class CWnd;

enum class ModalKind { MessageBox, Dialog, FileDialog, FolderDialog, FontDialog, PrintDialog, ColorDialog, PopupMenu, DragDrop };

struct ModalAnswer {
    int result = 0;                  // the button, IDOK/IDCANCEL, or the chosen command id (0: none)
    std::vector<std::string> files;  // file dialogs: the chosen paths; folder dialog: one path
    std::string text;                // font dialog: the face name
    int number = 0;                  // font dialog: the height; colour dialog: the COLORREF
    int weight = 0;                  // font dialog: the weight (0: as it was)
    // Dialogs: run on the dialog after WM_INITDIALOG, before it ends with the result (set its
    // controls as the user would).
    std::function<void(CWnd* dialog)> act;
    // Drag and drop: where on the screen the data is dropped (result: the key state, MK_ flags).
    POINT point{};
};

struct ModalRecord {
    ModalKind kind;
    std::string text;    // box text, dialog caption, file dialog title, menu item texts
    std::string caption; // box caption, file dialog filter
    UINT flags = 0;      // MB_ flags, dialog template id, OFN_ flags
    int result = 0;
};

// A scripted answer that shows the box or dialog for real, also in a headless run: the test
// answers it with input of its own (keys, a close request).
constexpr int kModalShownAnswer = -2;

class CModalUnanswered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CModalScript {
public:
    static void Push(ModalKind kind, ModalAnswer answer);
    static void Push(ModalKind kind, int result);
    // The next answer of the kind; false when none is scripted.
    static bool Take(ModalKind kind, ModalAnswer* answer);
    static void Record(const ModalRecord& record);
    static std::vector<ModalRecord> Records();
    static std::vector<ModalRecord> Records(ModalKind kind);
    // Forgets the answers and the records.
    static void Reset();
    // Forgets the records of one kind and flags (a dialog's template id) that a test's own
    // set-up caused, so that the test counts only what it did itself.
    static void ForgetRecord(ModalKind kind, UINT flags);
    // True when nobody can answer a real box (no display).
    static bool IsHeadless();
    // Throws CModalUnanswered describing the box when headless; returns otherwise.
    static void FailIfHeadless(ModalKind kind, const std::string& text);
    // While on, what is modal and not scripted is shown for real also in a headless run: a test
    // that walks the program at random answers whatever comes up with input of its own.
    static void SetAnsweredByInput(bool on);
    static const char* KindName(ModalKind kind);
};

// Installs the window layer's message box (scripted, recorded, refused when headless, else a Qt
// box) as the handler of MessageBoxA/AfxMessageBox. Done when the layer's Qt application starts
// with no handler installed yet, and by every test program before its first test.
void AfxInstallWindowMessageBox();
