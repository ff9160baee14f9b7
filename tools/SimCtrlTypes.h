/*
 * Declares the settings and defaults of each simulated control, with the shared code for ids and
 * copying. CSimCtrlOf ties a class to its id and supplies Clone, so a concrete type adds only its
 * fields, a type name and its overrides. The check box and radio button, and likewise the two
 * scroll bars, get one more template layer for their common fields. Animate writes the same fields
 * that CreateControl reads, so a step shows in the next control made. Even the on/off settings are
 * int, because the archive helpers take int pointers.
 */
#pragma once

// The seventeen simulated control types. Each adds its own settings to CSimCtrl, the window
// styles they give the real control, its stored block (a version, then the fields in the file's
// order, which for some types is not the order below) and, for the animating types, what one
// generated frame changes.

#include "tools/SimCtrl.h"

#include <cstdint>

// Each value is the Id argument of one class below and so reaches the CSimCtrl constructor. The
// numbers are written out, so adding an entry does not shift the others.
enum SimCtrlTypeId {
    kSimButton = 175,
    kSimDialog = 3231,
    kSimProgress = 3232,
    kSimCheckBox = 3233,
    kSimRadioBox = 3234,
    kSimComboBox = 3235,
    kSimListBox = 3236,
    kSimGroupBox = 3237,
    kSimEdit = 3238,
    kSimStatic = 3239,
    kSimHorzScroll = 3240,
    kSimVertScroll = 3241,
    kSimSpin = 3242,
    kSimSlider = 3243,
    kSimTab = 3244,
    kSimDateTime = 3245,
    kSimMonthCal = 3246,
};

// T must be the very class that derives from this template, as in CSimButton :
// CSimCtrlOf<CSimButton, ...>, because Clone casts itself to T without a check.
template <class T, int Id> class CSimCtrlOf : public CSimCtrl {
public:
    CSimCtrlOf() : CSimCtrl(Id) {}
    // Uses T's copy constructor, so all fields come along and the defaults set in T's constructor
    // are not applied again. A class derived further from T would be cut down to T unless it
    // overrides this.
    std::unique_ptr<CSimCtrl> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

class CSimButton : public CSimCtrlOf<CSimButton, kSimButton> {
public:
    std::string GetTypeName() const override { return "Button"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    BOOL Animate(int step) override;
    void Serialize(CArchive& ar) override;
    // pushed is both a setting and what Animate toggles.
    int pushed = 0, defaultButton = 0, flat = 0, multiline = 0;
};

// The check box and the radio button share their settings.
template <class T, int Id> class CSimCheckLike : public CSimCtrlOf<T, Id> {
public:
    BOOL Animate(int step) override;
    void Serialize(CArchive& ar) override;
    int checked = 1, textOnLeft = 0, flat = 0, multiline = 0;

protected:
    // buttonType is the Windows button kind that sets the two derived types apart. The body is in
    // the source file, so a further type built on this template has to be defined there as well.
    std::unique_ptr<CWnd> CreateCheck(const RECT* rect, DWORD buttonType);
};

class CSimCheckBox : public CSimCheckLike<CSimCheckBox, kSimCheckBox> {
public:
    CSimCheckBox() { caption = "Check Box"; }
    std::string GetTypeName() const override { return "Check Box"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
};

class CSimRadioBox : public CSimCheckLike<CSimRadioBox, kSimRadioBox> {
public:
    CSimRadioBox() { caption = "RadioBox"; }
    std::string GetTypeName() const override { return "RadioBox"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
};

class CSimDialog : public CSimCtrlOf<CSimDialog, kSimDialog> {
public:
    CSimDialog() { caption = "Dialog"; }
    std::string GetTypeName() const override { return "Dialog"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    BOOL Animate(int step) override;
    void Serialize(CArchive& ar) override;
    // These only choose frame and caption styles. The active look comes from focused in the base
    // class, which Animate toggles.
    int titleBar = 1, systemMenu = 1, minimizeBox = 1, maximizeBox = 1, contextHelp = 1, toolWindow = 0,
        rightToLeft = 0;
};

class CSimProgress : public CSimCtrlOf<CSimProgress, kSimProgress> {
public:
    CSimProgress() { caption = "Progress"; }
    std::string GetTypeName() const override { return "Progress"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    // Returns 0 in the types whose Animate reads the step as a percentage; those that alternate
    // between odd and even steps keep the base answer.
    BOOL AnimatesBySteps() const override { return 0; }
    BOOL Animate(int step) override;
    void Serialize(CArchive& ar) override;
    // In percent, as the bar's range is fixed at 0 to 100.
    int position = 50;
};

class CSimComboBox : public CSimCtrlOf<CSimComboBox, kSimComboBox> {
public:
    CSimComboBox() { caption = "ComboBox"; }
    std::string GetTypeName() const override { return "ComboBox"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    // kind runs from 0 to 2 (simple, drop-down, drop-down list). CreateControl does not read
    // reserved, but it has a slot in the stored block between verticalScroll and sort, so removing
    // it would shift the fields after it.
    int kind = 0, sort = 0, verticalScroll = 0, reserved = 0, noIntegralHeight = 1;
};

class CSimListBox : public CSimCtrlOf<CSimListBox, kSimListBox> {
public:
    CSimListBox() { caption = "List Box"; }
    std::string GetTypeName() const override { return "List Box"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    // noIntegralHeight starts at 1 so that the list keeps the exact height of the rectangle.
    int sort = 0, horizontalScroll = 0, verticalScroll = 0, scrollbarOnLeft = 0, noIntegralHeight = 1;
};

class CSimGroupBox : public CSimCtrlOf<CSimGroupBox, kSimGroupBox> {
public:
    CSimGroupBox() { caption = "GroupBox"; }
    std::string GetTypeName() const override { return "GroupBox"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    // align: 0 adds no style, 1 is left, 2 is right, 3 is centre.
    int align = 0, flat = 0;
};

class CSimEdit : public CSimCtrlOf<CSimEdit, kSimEdit> {
public:
    CSimEdit() { caption = "Edit"; }
    std::string GetTypeName() const override { return "Edit"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    // align: 0 is left, 1 is centre, 2 is right. scrollbarOnLeft matters only together with
    // verticalScroll.
    int align = 0, multiline = 1, horizontalScroll = 0, verticalScroll = 0, scrollbarOnLeft = 0;
};

class CSimStatic : public CSimCtrlOf<CSimStatic, kSimStatic> {
public:
    CSimStatic() { caption = "Static"; }
    std::string GetTypeName() const override { return "Static"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    int align = 0, centerVertically = 0, noPrefix = 0, sunken = 0, border = 0;
};

// The two scroll bars share their settings.
template <class T, int Id> class CSimScrollLike : public CSimCtrlOf<T, Id> {
public:
    // this-> is required because caption comes from a base that depends on the template
    // parameters.
    CSimScrollLike() { this->caption.clear(); }
    BOOL AnimatesBySteps() const override { return 0; }
    BOOL Animate(int step) override;
    void Serialize(CArchive& ar) override;
    // The minimum is fixed at 0. page is the thumb's share of the range: the larger it is, the
    // earlier the position stops, at 701 with these defaults.
    int page = 300, maximum = 1000, position = 0;
};

class CSimHorzScroll : public CSimScrollLike<CSimHorzScroll, kSimHorzScroll> {
public:
    std::string GetTypeName() const override { return "Horiziontal Scroll"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
};

class CSimVertScroll : public CSimScrollLike<CSimVertScroll, kSimVertScroll> {
public:
    std::string GetTypeName() const override { return "Vertical Scroll"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
};

// The Spin keeps the base caption "Button".
class CSimSpin : public CSimCtrlOf<CSimSpin, kSimSpin> {
public:
    std::string GetTypeName() const override { return "Spin"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
};

class CSimSlider : public CSimCtrlOf<CSimSlider, kSimSlider> {
public:
    CSimSlider() { caption.clear(); }
    std::string GetTypeName() const override { return "Slider"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    BOOL AnimatesBySteps() const override { return 0; }
    BOOL Animate(int step) override;
    void Serialize(CArchive& ar) override;
    // range / tick + 1, a tick below 1 counting as 1.
    int TickFrequency() const;
    // selectionStart and selectionEnd reach the control as 16-bit values and show only with
    // enableSelection. position is stored last in the block, not in its place here.
    int orientation = 0, point = 0, range = 100, tick = 10, selectionStart = 0, selectionEnd = 0, position = 0,
        tickMarks = 1, autoTick = 1, enableSelection = 1, border = 1;
};

class CSimTab : public CSimCtrlOf<CSimTab, kSimTab> {
public:
    CSimTab() { caption = "Tab control"; }
    std::string GetTypeName() const override { return "Tab control"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    // selectedTab counts from 0 over the items split from the caption.
    int align = 0, selectedTab = 0, buttons = 0, bottom = 0, vertical = 0, border = 0, hotTrack = 0;
};

class CSimDateTime : public CSimCtrlOf<CSimDateTime, kSimDateTime> {
public:
    // A new object starts at the current time, while a clone keeps the time of its source.
    CSimDateTime() : time(SimCtrlNow()) { caption.clear(); }
    std::string GetTypeName() const override { return "Date time pick control"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    int format = 0;
    // Stored as 32 bits, so widening this field would change the file format.
    std::int32_t time;
    int useSpinControl = 0, showNone = 0;
};

class CSimMonthCal : public CSimCtrlOf<CSimMonthCal, kSimMonthCal> {
public:
    CSimMonthCal() : today(SimCtrlNow()) { caption = "Month Calendar"; }
    std::string GetTypeName() const override { return "Month Calendar"; }
    std::unique_ptr<CWnd> CreateControl(const RECT* rect) override;
    void Serialize(CArchive& ar) override;
    std::int32_t today;
    // noToday starts at 1, which hides the line naming today's date below the calendar; the mark
    // around the date is governed separately by noTodayCircle.
    int dayState = 0, noTodayCircle = 0, noToday = 1, weekNumbers = 0;
};
