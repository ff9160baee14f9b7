// Simulated controls: the seventeen types, their records and captures, the object's record,
// handles and its look while the maker tool is current.

#include "ToolTestSupport.h"

#include "model/ObjectFactory.h"
#include "platform/Archive.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/ListBox.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/Rgn.h"
#include "platform/TabCtrl.h"
#include "platform/WindowCapture.h"
#include "tools/RectHandles.h"
#include "tools/SimCtrlObject.h"
#include "tools/SimCtrlRegistry.h"
#include "tools/SimCtrlTypes.h"
#include "tools/ToolGroup.h"
#include "tools/ToolGroups.h"
#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"

#include <GL/gl.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

// Runs the given writer on a storing archive over a memory file and returns the bytes it produced.
// The archive is closed before Detach, so nothing it may still buffer is missing from the result.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// The reading half of Store. It does not check that the reader used up the bytes, so a test that
// cares stores the object again and compares the two records. An exception thrown by the reader
// passes through to the caller.
void Load(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The stored form of a control, used in these tests as its field-by-field equality: two controls
// count as equal when their bytes are. A field that Serialize leaves out would not be noticed
// here.
std::vector<BYTE> ControlBytes(CSimCtrl& control)
{
    return Store([&](CArchive& ar) { control.Serialize(ar); });
}

// Reads a 32-bit little-endian number at a byte offset: 39 30 00 00 gives 0x3039, or 12345. The
// bytes are joined as unsigned, so the one shifted into the sign bit causes no trouble, and at()
// throws on an offset past the end instead of reading stray memory.
std::int32_t IntAt(const std::vector<BYTE>& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(bytes.at(at + k)) << (8 * k);
    return static_cast<std::int32_t>(v);
}

// The bytes of the common block of a control with the default face and the caption.
std::size_t CommonBlockSize(const CSimCtrl& c)
{
    // Both strings count one length byte plus their characters, which holds for short strings
    // only. The other parts are a leading 4-byte number, three and five more numbers, and a
    // 16-byte rectangle. For a six-letter caption such as the Spin's "Button" the sum is 60 plus
    // the length of the face.
    return 4 + 1 + c.face.size() + 4 * 3 + 16 + 4 * 5 + 1 + c.caption.size();
}

// Written out by hand, not taken from the registry, so a newly registered type gets its round-trip
// test only once it is added here.
const std::vector<int> kAllTypes = {kSimButton,   kSimDialog,    kSimProgress,   kSimCheckBox, kSimRadioBox, kSimComboBox,
                                    kSimListBox,  kSimGroupBox,  kSimEdit,       kSimStatic,   kSimHorzScroll,
                                    kSimVertScroll, kSimSpin,    kSimSlider,     kSimTab,      kSimDateTime, kSimMonthCal};

// Non-default values in every field of a type.
void SetDistinct(CSimCtrl& c)
{
    // These common fields apply to whichever type is passed in. The type's own fields follow
    // below.
    c.face = "DejaVu Sans";
    c.height = -15;
    c.italic = 1;
    c.bold = 1;
    c.staticEdge = 1;
    c.clientEdge = 1;
    c.disabled = 1;
    c.focused = 1;
    c.modalFrame = 1;
    // The row of casts works as a switch on the type: a cast that does not fit gives null and its
    // line is skipped. The Spin has no line because it has no fields of its own.
    if (auto* t = dynamic_cast<CSimButton*>(&c)) { t->pushed = 1; t->defaultButton = 1; t->flat = 1; t->multiline = 1; c.caption = "Push"; }
    // A check box starts out checked, so the value that differs from the default is 0. The same
    // goes for the radio box and the other fields set to 0 below.
    if (auto* t = dynamic_cast<CSimCheckBox*>(&c)) { t->checked = 0; t->textOnLeft = 1; t->flat = 1; t->multiline = 1; }
    if (auto* t = dynamic_cast<CSimRadioBox*>(&c)) { t->checked = 0; t->textOnLeft = 1; t->flat = 1; t->multiline = 1; }
    if (auto* t = dynamic_cast<CSimDialog*>(&c)) { t->titleBar = 1; t->systemMenu = 1; t->minimizeBox = 0; t->maximizeBox = 0; t->contextHelp = 1; t->toolWindow = 1; t->rightToLeft = 1; }
    if (auto* t = dynamic_cast<CSimProgress*>(&c)) t->position = 70;
    // The items are given out of order together with sort, so the stored caption has to keep the
    // order "b", "a" whatever the list displays.
    if (auto* t = dynamic_cast<CSimComboBox*>(&c)) { t->kind = 2; t->sort = 1; t->verticalScroll = 1; t->reserved = 7; t->noIntegralHeight = 0; c.caption = "b\r\na"; }
    if (auto* t = dynamic_cast<CSimListBox*>(&c)) { t->sort = 1; t->horizontalScroll = 1; t->verticalScroll = 1; t->scrollbarOnLeft = 1; t->noIntegralHeight = 0; c.caption = "x\r\ny"; }
    if (auto* t = dynamic_cast<CSimGroupBox*>(&c)) { t->align = 3; t->flat = 1; }
    if (auto* t = dynamic_cast<CSimEdit*>(&c)) { t->align = 2; t->multiline = 0; t->horizontalScroll = 1; t->verticalScroll = 1; t->scrollbarOnLeft = 1; }
    if (auto* t = dynamic_cast<CSimStatic*>(&c)) { t->align = 1; t->centerVertically = 1; t->noPrefix = 1; t->sunken = 1; t->border = 1; }
    if (auto* t = dynamic_cast<CSimHorzScroll*>(&c)) { t->page = 100; t->maximum = 500; t->position = 200; }
    if (auto* t = dynamic_cast<CSimVertScroll*>(&c)) { t->page = 100; t->maximum = 500; t->position = 200; }
    if (auto* t = dynamic_cast<CSimSlider*>(&c)) { t->orientation = 1; t->point = 2; t->range = 200; t->tick = 20; t->selectionStart = 10; t->selectionEnd = 50; t->position = 30; t->tickMarks = 1; t->autoTick = 0; t->enableSelection = 0; t->border = 0; }
    if (auto* t = dynamic_cast<CSimTab*>(&c)) { t->align = 1; t->selectedTab = 1; t->buttons = 1; t->bottom = 1; t->vertical = 0; t->border = 1; t->hotTrack = 1; c.caption = "One\r\nTwo"; }
    if (auto* t = dynamic_cast<CSimDateTime*>(&c)) { t->format = 1; t->time = 1000000000; t->useSpinControl = 1; t->showNone = 1; }
    if (auto* t = dynamic_cast<CSimMonthCal*>(&c)) { t->today = 1000000000; t->dayState = 1; t->noTodayCircle = 1; t->noToday = 0; t->weekNumbers = 1; }
}

// A constant time, so that pictures and records made at different moments of a test cannot differ
// because of the clock.
std::int32_t FixedClock()
{
    return 1234567890;
}

class SimCtrlTest : public ToolTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, with the clock replaced only in
        // between.
        ToolTest::SetUp();
        SetSimCtrlClock(&FixedClock);
    }
    void TearDown() override
    {
        // The clock is set through a free function and outlives the fixture, so it has to be taken
        // out again or later tests would run on the fixed time.
        SetSimCtrlClock(nullptr);
        ToolTest::TearDown();
    }
    // A new object of the type over the rectangle, captured as the maker captures it.
    static std::unique_ptr<CSimCtrlObject> Captured(std::unique_ptr<CSimCtrl> control, RECT rect)
    {
        // The rectangle is written while the control is still held here, because SetControl takes
        // the ownership. The capture may then change that rectangle to the size the control chose,
        // so a test that needs the final size must read it from the object.
        auto object = std::make_unique<CSimCtrlObject>();
        control->rect = rect;
        object->SetControl(std::move(control));
        RecaptureSimCtrl(*object, true);
        return object;
    }
    // Creates the control by its type number and lets the caller adjust it before the capture, so
    // that the picture shows the changes. The rectangle is applied after the setter and replaces
    // one set there. The type must be registered, since Create returns null for an unknown one and
    // the control is used without a check.
    static std::unique_ptr<CSimCtrlObject> Captured(int type, RECT rect, const std::function<void(CSimCtrl&)>& set = {})
    {
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(type));
        if (set) set(*control);
        return Captured(std::move(control), rect);
    }
    static std::vector<DWORD> Pixels(const CSimCtrlObject& o)
    {
        // Returns a copy that stays valid after the object is gone. A missing picture gives an
        // empty vector, and two of those would compare equal, so tests that expect equal pictures
        // should first assert that one is not empty.
        const CArgbImage* image = o.GetImage();
        if (!image || !image->pixels) return {};
        return std::vector<DWORD>(image->pixels, image->pixels + image->PixelCount());
    }
};

} // namespace

TEST_F(SimCtrlTest, RegistryHoldsTheSeventeenTypesAndALaterRegistrationReplaces)
{
    // Both the numbers and the names are compared exactly, the spelling "Horiziontal Scroll"
    // included, so a change to either in the registry has to be made here too.
    const std::vector<std::pair<int, std::string>> names = {
        {175, "Button"}, {3231, "Dialog"}, {3232, "Progress"}, {3233, "Check Box"}, {3234, "RadioBox"},
        {3235, "ComboBox"}, {3236, "List Box"}, {3237, "GroupBox"}, {3238, "Edit"}, {3239, "Static"},
        {3240, "Horiziontal Scroll"}, {3241, "Vertical Scroll"}, {3242, "Spin"}, {3243, "Slider"},
        {3244, "Tab control"}, {3245, "Date time pick control"}, {3246, "Month Calendar"}};
    CSimCtrlRegistry& registry = CSimCtrlRegistry::Instance();
    for (const auto& [id, name] : names) {
        SCOPED_TRACE(name);
        // An assertion and not an expectation, because the next line dereferences the entry.
        ASSERT_NE(registry.Find(static_cast<UINT>(id)), nullptr);
        EXPECT_EQ(registry.Find(static_cast<UINT>(id))->name, name);
        auto c = registry.Create(static_cast<UINT>(id));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetTypeId(), id);
        EXPECT_EQ(c->GetTypeName(), name);
    }
    // An unknown number gives null, not an exception, and callers have to check for it.
    EXPECT_EQ(registry.Create(9999), nullptr);

    const std::size_t before = registry.Entries().size();
    // A copy, not a reference: the registration below replaces the entry that Find points at, and
    // the old name and factory are needed to restore it.
    const CSimCtrlRegistry::Entry saved = *registry.Find(kSimSpin);
    registry.Register(kSimSpin, "Later", [] () -> std::unique_ptr<CSimCtrl> { return std::make_unique<CSimButton>(); });
    // Registering a number again must replace its entry, not add a second one, so the count stays
    // as it was.
    EXPECT_EQ(registry.Entries().size(), before);
    EXPECT_EQ(registry.Find(kSimSpin)->name, "Later");
    // The factory is replaced along with the name: asking for a Spin now produces a Button.
    EXPECT_EQ(registry.Create(kSimSpin)->GetTypeId(), kSimButton);
    // The registry is one instance shared by the whole process, so without this step later tests
    // would get Buttons in place of Spins.
    registry.Register(kSimSpin, saved.name, saved.factory);
}

TEST_F(SimCtrlTest, EveryTypeStoredAndReadBackKeepsItsFieldsAndPicture)
{
    for (int type : kAllTypes) {
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(type));
        SCOPED_TRACE(control->GetTypeName());
        // The fields are set before the capture, so both the record and the picture carry values
        // other than the defaults. A field lost on the way would otherwise come back as its
        // default and go unnoticed.
        SetDistinct(*control);
        auto object = Captured(std::move(control), RECT{20, 20, 180, 140});
        const std::vector<DWORD> pixels = Pixels(*object);
        ASSERT_FALSE(pixels.empty());
        // Taken after the capture, because the capture can change the control's rectangle and that
        // rectangle is part of the stored bytes.
        const std::vector<BYTE> fields = ControlBytes(*object->GetControl());
        // The clone is a value copy.
        EXPECT_EQ(ControlBytes(*object->GetControl()->Clone()), fields);

        const std::vector<BYTE> record = Store([&](CArchive& ar) { object->Serialize(ar); });
        // The reading object is made from its type name, without a control. Reading the record has
        // to create the control of the right type by itself.
        auto read = CreateObjectByTypeName("Simulate Control");
        ASSERT_NE(read, nullptr);
        auto* copy = dynamic_cast<CSimCtrlObject*>(read.get());
        ASSERT_NE(copy, nullptr);
        Load(record, [&](CArchive& ar) { copy->Serialize(ar); });
        ASSERT_NE(copy->GetControl(), nullptr);
        EXPECT_EQ(copy->GetControl()->GetTypeId(), type);
        // The fields and the picture are compared separately, since the record holds both and
        // either could be damaged alone.
        EXPECT_EQ(ControlBytes(*copy->GetControl()), fields);
        EXPECT_EQ(Pixels(*copy), pixels);
        // Storing the copy once more must give the same bytes. This also covers the parts of the
        // record that the checks above do not look at, such as the object's own fields.
        EXPECT_EQ(Store([&](CArchive& ar) { copy->Serialize(ar); }), record);
        // The fuzz corpus of the object reader holds one such record of every type.
        if (const char* corpus = std::getenv("VEXALOOM_SIMCTL_CORPUS")) {
            // The type name goes in front of the record, because the object's own Serialize starts
            // after it, as the reading above shows.
            const std::vector<BYTE> named = Store([&](CArchive& ar) {
                ar.WriteString("Simulate Control");
                object->Serialize(ar);
            });
            // One file for each type number, such as SimulateControl_175 for the Button, so a
            // later run overwrites its files and does not add to them.
            const std::string file = std::string(corpus) + "/SimulateControl_" + std::to_string(type);
            // A file that cannot be opened is skipped without failing the test, as writing the
            // corpus is only a side job.
            if (FILE* f = std::fopen(file.c_str(), "wb")) {
                std::fwrite(named.data(), 1, named.size(), f);
                std::fclose(f);
            }
        }
    }
}

TEST_F(SimCtrlTest, TypeBlocksFollowTheFileOrder)
{
    // The expected list holds the type's own fields in the order they have in the file, without
    // the version number in front of them.
    struct Case {
        int type;
        std::function<void(CSimCtrl&)> set;
        std::vector<int> expected;
    };
    // Each field gets a number of its own, so two swapped fields show up in the comparison. The
    // file order is not the order of assignment: the Dialog stores rightToLeft before toolWindow,
    // the combo box and the list box store sort after their scroll bar fields, and the Slider
    // stores its position last. Changing the order would make existing files read wrongly.
    const std::vector<Case> cases = {
        {kSimDialog, [](CSimCtrl& c) { auto& d = dynamic_cast<CSimDialog&>(c); d.titleBar = 11; d.systemMenu = 12; d.minimizeBox = 13; d.maximizeBox = 14; d.contextHelp = 15; d.toolWindow = 16; d.rightToLeft = 17; },
         {11, 12, 13, 14, 15, 17, 16}},
        {kSimComboBox, [](CSimCtrl& c) { auto& d = dynamic_cast<CSimComboBox&>(c); d.kind = 11; d.sort = 12; d.verticalScroll = 13; d.reserved = 14; d.noIntegralHeight = 15; },
         {11, 13, 14, 12, 15}},
        {kSimListBox, [](CSimCtrl& c) { auto& d = dynamic_cast<CSimListBox&>(c); d.sort = 11; d.horizontalScroll = 12; d.verticalScroll = 13; d.scrollbarOnLeft = 14; d.noIntegralHeight = 15; },
         {12, 13, 14, 11, 15}},
        {kSimSlider, [](CSimCtrl& c) { auto& d = dynamic_cast<CSimSlider&>(c); d.orientation = 11; d.point = 12; d.range = 13; d.tick = 14; d.selectionStart = 15; d.selectionEnd = 16; d.position = 17; d.tickMarks = 18; d.autoTick = 19; d.enableSelection = 20; d.border = 21; },
         {11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 17}},
        // The Spin stores its block version alone.
        {kSimSpin, [](CSimCtrl&) {}, {}},
    };
    for (const Case& c : cases) {
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(c.type));
        SCOPED_TRACE(control->GetTypeName());
        c.set(*control);
        const std::vector<BYTE> bytes = ControlBytes(*control);
        // The type's block starts right after the common one, whose length depends on the face and
        // the caption and so is worked out for each control.
        const std::size_t at = CommonBlockSize(*control);
        // Checked first, because the offsets below mean nothing if the size is wrong. A combo box
        // has five fields, so its block takes 4 * (1 + 5) = 24 bytes, and the Spin's takes 4.
        ASSERT_EQ(bytes.size(), at + 4 * (1 + c.expected.size()));
        // The block opens with its version number, which is 1 for the types listed here.
        EXPECT_EQ(IntAt(bytes, at), 1);
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(IntAt(bytes, at + 4 * (i + 1)), c.expected[i]) << i;
    }
    // The caption a new Spin starts with is "Button", and it is part of the bytes a Spin stores.
    EXPECT_EQ(CSimSpin().caption, "Button");
}

TEST_F(SimCtrlTest, CaptureTakesTheSizeTheControlChose)
{
    // A combo box of kind 1 is offered a height of 100 but takes only that of its field. The
    // capture must write the smaller height back to the control's rectangle.
    auto dropDown = Captured(kSimComboBox, RECT{10, 10, 150, 110}, [](CSimCtrl& c) { dynamic_cast<CSimComboBox&>(c).kind = 1; });
    const RECT r = dropDown->GetControl()->rect;
    EXPECT_GT(r.bottom - r.top, 10);
    EXPECT_LT(r.bottom - r.top, 100);
    // Picture and rectangle have to agree, or the picture would be stretched or cut when it is
    // placed by the rectangle.
    EXPECT_EQ(dropDown->GetImage()->Height(), r.bottom - r.top);
    // The default kind shows its list all the time, so it keeps the full height of 100.
    auto simple = Captured(kSimComboBox, RECT{10, 10, 150, 110});
    EXPECT_EQ(simple->GetControl()->rect.bottom - simple->GetControl()->rect.top, 100);

    // The expected thickness is asked from a Windows style made here, not written as a number.
    // QStyleFactory hands over the ownership, so the style is deleted after the one question.
    QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
    ASSERT_NE(windows, nullptr);
    const int extent = windows->pixelMetric(QStyle::PM_ScrollBarExtent);
    delete windows;
    // The steps of the capture are done by hand here, because the test needs the outline that
    // CaptureSimCtrl returns.
    auto bar = std::make_unique<CSimCtrlObject>();
    bar->SetControl(std::make_unique<CSimHorzScroll>());
    bar->GetControl()->rect = RECT{0, 0, 200, 40};
    // The font belongs to the caller and has to live until the capture is done, since only a plain
    // pointer is passed on.
    std::unique_ptr<CFont> font = CreateSimCtrlFont(*bar->GetControl());
    const RECT outline = CaptureSimCtrl(*bar, bar->GetControlRect(), font.get(), true);
    // The scroll bar was given a height of 40 and takes the style's thickness instead, while its
    // width of 200 stays.
    EXPECT_EQ(bar->GetControl()->rect.bottom - bar->GetControl()->rect.top, extent);
    EXPECT_EQ(bar->GetControl()->rect.right, 200);
    // The outline is the rectangle inset by 2, the anchor its centre.
    EXPECT_EQ(std::vector<LONG>({outline.left, outline.top, outline.right, outline.bottom}),
              std::vector<LONG>({2, 2, 198, extent - 2}));
    EXPECT_EQ(bar->TransformField().anchor.x, 100.0f);
    // The centre is computed in whole numbers, so an odd thickness is rounded down: 17 would give
    // 8, not 8.5.
    EXPECT_EQ(bar->TransformField().anchor.y, static_cast<float>(extent / 2));
}

// The combo box's kinds as they look: the first entry is the simple style, a field over its
// always-shown list with no drop arrow; the other two show the arrow at the field's right end.
TEST_F(SimCtrlTest, OnlyTheSimpleComboShowsItsListAndNoArrow)
{
    // Counts the pixels in a rectangle whose red, green and blue are all below 0x50, which finds
    // the arrow and the text on a light background. The rectangle is cut to the picture, so a
    // small picture gives a lower count and no read outside it.
    auto dark = [](const CSimCtrlObject& o, int left, int top, int right, int bottom) {
        const CArgbImage* image = o.GetImage();
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image->Height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image->Width()); ++x) {
                const DWORD p = image->pixels[y * image->Width() + x];
                if (((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50) ++count;
            }
        return count;
    };
    const int fieldHeight = 18;  // the field's row: the arrow, where there is one, lies in it
    for (int kind = 0; kind <= 2; ++kind) {
        // The fixed size of 160 x 100 leaves room for three items below the field, so a list that
        // is shown has text to find.
        auto combo = Captured(kSimComboBox, RECT{10, 10, 170, 110}, [kind](CSimCtrl& c) {
            auto& combo = dynamic_cast<CSimComboBox&>(c);
            combo.kind = kind;
            c.caption = "One\r\nTwo\r\nThree";
        });
        const CArgbImage* image = combo->GetImage();
        ASSERT_NE(image, nullptr);
        ASSERT_GE(image->Height(), fieldHeight) << kind;
        const int w = image->Width();
        // The area keeps 3 pixels away from the field's edges so that a dark frame line is not
        // taken for an arrow. At a width of 160 it spans columns 144 to 156 and rows 3 to 14.
        const int arrow = dark(*combo, w - 16, 3, w - 3, fieldHeight - 3);
        if (kind == 0) {
            EXPECT_EQ(arrow, 0) << "the simple combo box shows a drop arrow";
            EXPECT_EQ(image->Height(), 100) << "the simple combo box keeps its list's height";
            // Looks below the field's row and in the left half, where the items' text lies, so a
            // dark scroll bar at the right could not pass for it.
            EXPECT_GT(dark(*combo, 4, fieldHeight + 2, w / 2, image->Height() - 4), 20) << "the list's items do not show";
        } else {
            EXPECT_GT(arrow, 4) << "kind " << kind << " shows no drop arrow";
        }
    }
}

TEST_F(SimCtrlTest, PackingBufferAndRegion)
{
    // For the 200 bytes of a 10 x 5 picture the buffer has 14 bytes to spare, as packed data can
    // come out longer than its input.
    EXPECT_EQ(SimCtrlPackBufferSize(10 * 5 * 4), 214u);

    auto plain = Captured(kSimButton, RECT{0, 0, 60, 40});
    // An ordinary control covers its whole rectangle, so each pixel has full alpha.
    for (DWORD p : Pixels(*plain)) ASSERT_EQ(p >> 24, 0xFFu);

    // A window with an elliptic region leaves its corners transparent.
    auto object = std::make_unique<CSimCtrlObject>();
    object->SetControl(std::make_unique<CSimButton>());
    object->GetControl()->rect = RECT{0, 0, 60, 40};
    // A copy, because CreateControl takes a pointer to a rectangle that can be written to.
    RECT where = object->GetControlRect();
    std::unique_ptr<CWnd> window = object->GetControl()->CreateControl(&where);
    ASSERT_NE(window, nullptr);
    CRgn ellipse;
    ellipse.CreateEllipticRgn(0, 0, 60, 40);
    window->SetWindowRgn(ellipse, FALSE);
    // After SetWindowRgn the window owns the region, as in Windows. Without Detach the CRgn
    // destructor would delete it a second time.
    ellipse.Detach();
    AfxUseWindowsStyle(window.get());
    object->Capture(window.get());
    // The window has to exist during the capture, but not after it: the checks below read the
    // object's own picture.
    window.reset();
    const CArgbImage* image = object->GetImage();
    ASSERT_EQ(image->Width(), 60);
    // The whole pixel is zero, colour as well as alpha, so no colour is left behind in the
    // transparent corners. The indexes are the top-left, top-right and bottom-left corners of a
    // picture 60 pixels wide, followed by a pixel in the middle.
    EXPECT_EQ(image->pixels[0], 0u);
    EXPECT_EQ(image->pixels[59], 0u);
    EXPECT_EQ(image->pixels[39 * 60], 0u);
    EXPECT_EQ(image->pixels[20 * 60 + 30] >> 24, 0xFFu);
}

TEST_F(SimCtrlTest, HandlesResizeAndMove)
{
    // The drag starts at (0, 0), so the point "to" is also the distance by which the handle's
    // edges move.
    struct Case {
        int handle;
        CPoint to;
        RECT expected;
    };
    const RECT start{10, 20, 50, 60};
    // Handles 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom
    // and left sides, and 9 moves the same two edges as 0. In the second case the left edge goes
    // from 10 to 70, past the right one at 50, and the two are swapped to 50 and 70.
    const std::vector<Case> cases = {
        {1, CPoint(5, -3), RECT{10, 17, 55, 60}},
        {0, CPoint(60, 0), RECT{50, 20, 70, 60}},  // past the right side: normalised
        {2, CPoint(1, 2), RECT{10, 20, 51, 62}},
        {3, CPoint(1, 2), RECT{11, 20, 50, 62}},
        {4, CPoint(1, 2), RECT{10, 22, 50, 60}},
        {5, CPoint(1, 2), RECT{10, 20, 51, 60}},
        {6, CPoint(1, 2), RECT{10, 20, 50, 62}},
        {7, CPoint(1, 2), RECT{11, 20, 50, 60}},
        {9, CPoint(1, 2), RECT{11, 22, 50, 60}},
    };
    CSimCtrlObject object;
    object.SetControl(std::make_unique<CSimButton>());
    for (const Case& c : cases) {
        // Each case starts from the same rectangle, otherwise the moves would add up.
        object.GetControl()->rect = start;
        object.ResizeByHandle(c.handle, CPoint(0, 0), c.to);
        const RECT r = object.GetControl()->rect;
        EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                  std::vector<LONG>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << "handle " << c.handle;
    }
    object.GetControl()->rect = start;
    // Only the difference of the two points counts: (3, 3) to (8, 1) is 5 right and 2 up, which
    // takes the corner from (10, 20) to (15, 18).
    object.MoveBy(CPoint(3, 3), CPoint(8, 1));
    EXPECT_EQ(object.GetControl()->rect.left, 15);
    EXPECT_EQ(object.GetControl()->rect.top, 18);
    // The handle rectangle is the control's inflated by 4, placed by the object's position.
    object.TransformField().position = CFPoint(100.0f, 7.0f);
    const RECT handles = object.GetHandleRect();
    // 15 - 4 + 100 = 111 for the left side, and 18 - 4 + 7 = 21 for the top.
    EXPECT_EQ(handles.left, 111);
    EXPECT_EQ(handles.top, 21);
}

TEST_F(SimCtrlTest, RectHandlePointsAndHitTest)
{
    // The odd width and height make the middle points fall between two pixels: (10 + 31) / 2 gives
    // 20 and (20 + 61) / 2 gives 40.
    const RECT r{10, 20, 31, 61};
    POINT p[8];
    GetRectHandlePoints(&r, p);
    // The order of the points is the handle number used by the resizing and the hit test: four
    // corners clockwise from the top left, then the middles of the top, right, bottom and left
    // sides.
    const std::vector<std::pair<LONG, LONG>> expected = {{10, 20}, {31, 20}, {31, 61}, {10, 61}, {20, 20}, {31, 40}, {20, 61}, {10, 40}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::make_pair(p[i].x, p[i].y), expected[static_cast<std::size_t>(i)]) << i;
    const RECT negative{-11, -11, 0, 0};
    // (-11 + 0) / 2 is -5 in whole-number division, where rounding down, as a shift does, would
    // give -6.
    GetRectHandlePoints(&negative, p);
    EXPECT_EQ(p[4].x, -5);  // truncated toward zero

    // In these cases code 13 comes with the index of the handle hit, 15 with a point inside the
    // rectangle but on no handle, and 10 with a point outside. The last two leave the index at -1.
    struct Case {
        POINT at;
        int code;
        int index;
    };
    const RECT box{100, 100, 200, 150};
    // A handle's box reaches from 4 before its point to 3 after it. Around the corner (100, 100)
    // that is 96 to 103, so 103 is a hit and 104 is already the inside. Around the right side at
    // 200, 203 still hits handle 5 and 204 misses.
    const std::vector<Case> cases = {
        {{96, 96}, 13, 0},    // the box's top-left corner is inside
        {{103, 103}, 13, 0},  // its right and bottom edges are not
        {{104, 104}, 15, -1},
        {{201, 99}, 13, 1},   {{203, 153}, 13, 2}, {{100, 150}, 13, 3},
        {{150, 97}, 13, 4},   {{204, 125}, 10, -1}, {{203, 125}, 13, 5},
        {{150, 153}, 13, 6},  {{96, 125}, 13, 7},   {{150, 125}, 15, -1},
        {{95, 125}, 10, -1},  {{250, 250}, 10, -1},
    };
    for (const Case& c : cases) {
        // A fresh record for each point, so an index left by the point before cannot pass for a
        // result.
        CSceneHitRecord hit;
        const BOOL result = HitTestFrameRect(box, c.at, hit);
        EXPECT_EQ(hit.code, c.code) << c.at.x << "," << c.at.y;
        EXPECT_EQ(hit.index, c.index) << c.at.x << "," << c.at.y;
        // The return value is nonzero for a handle and for the inside alike; callers have to look
        // at the code to tell them apart.
        EXPECT_EQ(result != 0, c.code != 10);
    }
    // Of two handles whose boxes overlap, the first in handle order wins.
    CSceneHitRecord hit;
    // The corners are only 4 apart, so the point (2, 0) lies in the box of handle 0 (-4 to 3), of
    // handle 1 (0 to 7) and of handle 4, which sits right on it. The search has to stop at the
    // first.
    HitTestFrameRect(RECT{0, 0, 4, 4}, POINT{2, 0}, hit);
    EXPECT_EQ(hit.index, 0);
}

TEST_F(SimCtrlTest, MakerToolActiveOnlyOnTheCanvasWithToolThreeTwentyOne)
{
    CScene& scene = GetScene();
    // A second tool is added so that the test can later switch away from the maker.
    scene.GetToolManager().AddTool(std::make_unique<CSimCtrlToolGroup>());
    scene.GetToolManager().AddTool(std::make_unique<RecordingTool>(900));
    // The manager selects by position while tools are known by their number, so the number 321 is
    // first turned into an index.
    scene.GetToolManager().SetCurrentIndex(scene.GetToolManager().IndexOfTool(321));
    EXPECT_TRUE(scene.IsSimCtrlMakerActive());
    // While the scene draws off screen the maker does not count as active, even though its tool is
    // still the current one.
    scene.SetOffscreen(1);
    EXPECT_FALSE(scene.IsSimCtrlMakerActive());
    scene.SetOffscreen(0);
    // The icon extractor shares the maker's button.
    auto* group = dynamic_cast<CToolGroup*>(scene.GetToolManager().GetCurrentTool());
    ASSERT_NE(group, nullptr);
    // The current tool of the manager does not change here, only the one inside its group. The
    // check therefore has to look at the selected sub-tool as well.
    group->SelectSubTool(1);
    EXPECT_FALSE(scene.IsSimCtrlMakerActive());
    group->SelectSubTool(0);
    EXPECT_TRUE(scene.IsSimCtrlMakerActive());
    scene.GetToolManager().SetCurrentIndex(scene.GetToolManager().IndexOfTool(900));
    EXPECT_FALSE(scene.IsSimCtrlMakerActive());
}

TEST_F(SimCtrlTest, DamagedRecordsFailTheLoadAndLeaveTheProject)
{
    // The two marker strings make the record easy to find in the saved file, where the offsets are
    // not known beforehand.
    auto object = Captured(kSimButton, RECT{0, 0, 40, 20}, [](CSimCtrl& c) {
        c.face = "MARKFACE";
        c.caption = "MARKCAP";
    });
    object->SetFrameRange(0, 3);
    GetScene().AddObject(std::move(object));
    const std::string path = m_folder.File("controls.anb");
    ASSERT_TRUE(GetScene().SaveFile(path));
    std::vector<BYTE> bytes;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int ch;
        while ((ch = std::fgetc(f)) != EOF) bytes.push_back(static_cast<BYTE>(ch));
        std::fclose(f);
    }
    // Gives the offset of the first match, or the size of the file if there is none. The
    // assertions on the offsets below then stop the test.
    const auto find = [&](const std::string& what) {
        auto it = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
        return static_cast<std::size_t>(it - bytes.begin());
    };
    // The search includes the string's length byte, 8 for "MARKFACE". In front of it stand the
    // type number and the first number of the common block, 4 bytes each. The escape \x08 ends at
    // the M only because M is not a hexadecimal digit; a marker starting with A to F would be read
    // as part of it.
    const std::size_t typeAt = find("\x08MARKFACE") - 8;
    // Steps over the length byte and the seven letters of the caption, then over five numbers,
    // which fit the Button's version and its four fields. The picture's rectangle comes next, and
    // 16 bytes later the length of its packed data.
    const std::size_t rectAt = find("\x07MARKCAP") + 8 + 4 * 5;
    const std::size_t lengthAt = rectAt + 16;
    // Confirms both offsets before anything is damaged. With a wrong one the cases below would
    // spoil some other part of the file and could fail to load for the wrong reason. The right
    // side is the third number of the rectangle, hence the 8.
    ASSERT_EQ(IntAt(bytes, typeAt), kSimButton);
    ASSERT_EQ(IntAt(bytes, rectAt + 8), 40);
    // The reverse of IntAt: writes a number as four little-endian bytes. The offset is not
    // checked, so it has to lie within the file.
    const auto put = [](std::vector<BYTE>& b, std::size_t at, std::int32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * k));
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
    };
    // Each case damages one thing: the type, the length of the packed data, the first bytes of
    // that data with its length intact, or the right side of the rectangle. The left side stays 0,
    // so the value written there is also the width.
    const std::vector<Case> cases = {
        {"unregistered type", [&](std::vector<BYTE>& b) { put(b, typeAt, 4242); }},
        {"length beyond the bytes", [&](std::vector<BYTE>& b) { put(b, lengthAt, 1 << 30); }},
        {"negative length", [&](std::vector<BYTE>& b) { put(b, lengthAt, -5); }},
        {"corrupted stream", [&](std::vector<BYTE>& b) { for (int k = 0; k < 6; ++k) b[lengthAt + 4 + k] ^= 0x5A; }},
        {"5000-pixel side", [&](std::vector<BYTE>& b) { put(b, rectAt + 8, 5000); }},
        {"negative side", [&](std::vector<BYTE>& b) { put(b, rectAt + 8, -3); }},
    };
    // The open project is another one, which must survive every failed load.
    DestroyScene();
    // GetScene is called afresh after DestroyScene, and a reference to the scene from before must
    // not be used any more.
    GetScene().Initialize(&m_canvas);
    auto keep = std::make_unique<CSimCtrlObject>();
    // The open project holds a Spin while the file holds a Button, so the type alone tells whether
    // the load touched the project.
    keep->SetControl(std::make_unique<CSimSpin>());
    GetScene().AddObject(std::move(keep));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case damages its own copy of the good bytes, so the damage does not add up.
        std::vector<BYTE> damaged = bytes;
        c.damage(damaged);
        const std::string bad = m_folder.File("damaged.anb");
        FILE* f = std::fopen(bad.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(damaged.data(), 1, damaged.size(), f);
        std::fclose(f);
        std::vector<std::string> boxes;
        // Takes the place of the real message box, which would wait for a user. It records the
        // text and answers OK.
        const MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        EXPECT_FALSE(GetScene().OpenFile(bad));
        // Put back within the loop, because the handler refers to the local list of boxes, which
        // ends with this round.
        SetMessageBoxHandler(previous);
        // Comparing the whole list checks the text and also that the user sees exactly one box for
        // a failed load.
        EXPECT_EQ(boxes, (std::vector<std::string>{"Load File " + bad + " Error!\nnot a project file, or a damaged one"}));
        // Must stop the test on failure, since the next line uses the object at index 0 without a
        // check.
        ASSERT_EQ(GetScene().GetObjectCount(), 1);
        EXPECT_EQ(dynamic_cast<CSimCtrlObject*>(GetScene().GetObjectAt(0))->GetControl()->GetTypeId(), kSimSpin);
    }
    // The undamaged file opens.
    EXPECT_TRUE(GetScene().OpenFile(path));
    // Still one object: opening a file replaces the project and does not add to it.
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    EXPECT_EQ(dynamic_cast<CSimCtrlObject*>(GetScene().GetObjectAt(0))->GetControl()->caption, "MARKCAP");
}

TEST_F(SimCtrlTest, GbkCaptionReadsAsUtf8AndIsDrawn)
{
    CSimStatic gbk;
    gbk.caption = "\xC4\xE3\xBA\xC3";  // two characters in GBK
    const std::vector<BYTE> stored = ControlBytes(gbk);
    CSimStatic read;
    Load(stored, [&](CArchive& ar) { read.Serialize(ar); });
    // The four GBK bytes come back as six in UTF-8, three for each of the two characters.
    EXPECT_EQ(read.caption, "\xE4\xBD\xA0\xE5\xA5\xBD");
    auto drawn = Captured(kSimStatic, RECT{0, 0, 80, 30}, [&](CSimCtrl& c) { c.caption = read.caption; });
    // The same control at the same size without a caption. The pictures can differ only through
    // the text, which shows that the characters are really drawn.
    auto blank = Captured(kSimStatic, RECT{0, 0, 80, 30}, [](CSimCtrl& c) { c.caption.clear(); });
    EXPECT_NE(Pixels(*drawn), Pixels(*blank));
}

TEST_F(SimCtrlTest, ListLikeTypesTakeTheirItemsFromTheCaption)
{
    // A line break directly after another one does not produce an empty item. It becomes the
    // beginning of the next item, so the result is "a" and "\r\nb".
    EXPECT_EQ(SplitCaptionItems("a\r\n\r\nb"), (std::vector<std::string>{"a", "\r\nb"}));
    EXPECT_EQ(SplitCaptionItems("a\r\nb\r\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitCaptionItems("ComboBox"), (std::vector<std::string>{"ComboBox"}));

    RECT r{10, 10, 150, 110};
    CSimComboBox combo;
    std::unique_ptr<CWnd> w = combo.CreateControl(&r);
    ASSERT_NE(w, nullptr);
    // A new combo box has its type's name as caption, which makes one item, and that item is
    // selected from the start.
    ASSERT_EQ(w->SendMessage(CB_GETCOUNT), 1);
    EXPECT_EQ(w->SendMessage(CB_GETCURSEL), 0);
    char text[64] = {};
    // The message carries no buffer size, so the buffer must be large enough for the text and its
    // final zero.
    w->SendMessage(CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "ComboBox");

    // Creates a list box window for the caption and reads its items back in the order the window
    // holds them. The buffer takes items of up to 15 characters.
    const auto listItems = [&](int sort, const std::string& caption) {
        CSimListBox list;
        list.sort = sort;
        list.caption = caption;
        std::unique_ptr<CWnd> lw = list.CreateControl(&r);
        std::vector<std::string> items;
        for (int i = 0; i < lw->SendMessage(LB_GETCOUNT); ++i) {
            char item[16] = {};
            lw->SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            items.push_back(item);
        }
        // Unlike the combo box, a list box starts with no item selected.
        EXPECT_EQ(lw->SendMessage(LB_GETCURSEL), LB_ERR);
        return items;
    };
    EXPECT_EQ(listItems(0, "a\r\nb\r\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // Sorting is done by the window: the caption keeps its order, and only the items shown are
    // rearranged.
    EXPECT_EQ(listItems(1, "c\r\na\r\nb"), (std::vector<std::string>{"a", "b", "c"}));

    CSimTab tab;
    tab.caption = "1\r\n2\r\n3\r\n4\r\n5";
    // The tabs count from zero, so 2 selects the third of the five.
    tab.selectedTab = 2;
    std::unique_ptr<CWnd> tw = tab.CreateControl(&r);
    auto* tabs = dynamic_cast<CTabCtrl*>(tw.get());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetItemCount(), 5);
    EXPECT_EQ(tabs->GetCurSel(), 2);
}

TEST_F(SimCtrlTest, SliderTicks)
{
    CSimSlider slider;
    EXPECT_EQ(slider.TickFrequency(), 11);
    // A tick of zero must still give a usable frequency, and the capture below must be able to
    // draw such a slider.
    slider.tick = 0;
    EXPECT_EQ(slider.TickFrequency(), 101);
    const RECT r{0, 0, 160, 40};
    auto zero = Captured(kSimSlider, r, [](CSimCtrl& c) { dynamic_cast<CSimSlider&>(c).tick = 0; });
    EXPECT_FALSE(Pixels(*zero).empty());
    auto one = Captured(kSimSlider, r, [](CSimCtrl& c) { dynamic_cast<CSimSlider&>(c).point = 1; });
    auto two = Captured(kSimSlider, r, [](CSimCtrl& c) { dynamic_cast<CSimSlider&>(c).point = 2; });
    // Values 1 and 2 of point look the same, although 1 does change the picture against the
    // default, as EachStyleBitChangesThePicture checks.
    EXPECT_EQ(Pixels(*one), Pixels(*two));
}

TEST_F(SimCtrlTest, AnimateChangesWhatEachTypeAnimates)
{
    CSimCheckBox check;
    // A type that animates by steps takes the step number and uses whether it is odd or even. The
    // others take a value, as the progress bar does below.
    EXPECT_TRUE(check.AnimatesBySteps());
    check.Animate(3);
    EXPECT_EQ(check.checked, 1);
    check.Animate(4);
    EXPECT_EQ(check.checked, 0);
    // In C++ -3 % 2 is -1, so a check box that tested for a remainder of 1 would miss odd negative
    // steps.
    check.Animate(-3);
    EXPECT_EQ(check.checked, 1);
    CSimProgress progress;
    EXPECT_FALSE(progress.AnimatesBySteps());
    progress.Animate(75);
    EXPECT_EQ(progress.position, 75);
    CSimHorzScroll bar;
    // A scroll bar takes the value as a percentage of its maximum: 50 gives 500, since the maximum
    // starts at 1000.
    bar.Animate(50);
    EXPECT_EQ(bar.position, 500);
    bar.maximum = 2000000000;
    // Multiplying first gives 100 * 2000000000 = 200000000000, far beyond 32 bits, so the
    // calculation needs a wider type.
    bar.Animate(100);
    EXPECT_EQ(bar.position, 2000000000);  // no overflow
    CSimSlider slider;
    slider.Animate(30);
    EXPECT_EQ(slider.position, 30);
    CSimDialog dialog;
    // What a step changes depends on the type: the dialog switches its focused look, the button
    // its pushed state.
    dialog.Animate(1);
    EXPECT_EQ(dialog.focused, 1);
    CSimButton button;
    button.Animate(5);
    EXPECT_EQ(button.pushed, 1);
    CSimSpin spin;
    // A Spin has nothing to animate, so its stored bytes must stay the same.
    const std::vector<BYTE> before = ControlBytes(spin);
    spin.Animate(7);
    EXPECT_EQ(ControlBytes(spin), before);
}

TEST_F(SimCtrlTest, EachStyleBitChangesThePicture)
{
    struct Case {
        const char* name;
        int type;
        std::function<void(CSimCtrl&)> set;
        RECT rect = RECT{0, 0, 160, 120};
    };
// Makes a setter for one field of one type. The cast to a reference throws if a case names a field
// of a type other than its own, so such a mistake cannot pass unnoticed. Cases that need several
// assignments write out their own lambda.
#define FIELD(T, f, v) [](CSimCtrl& c) { dynamic_cast<T&>(c).f = v; }
    // A field whose default is on is set to 0 and one whose default is off to 1, since setting the
    // default again would change nothing.
    const std::vector<Case> cases = {
        {"pushed", kSimButton, FIELD(CSimButton, pushed, 1), RECT{0, 0, 100, 30}},
        {"default", kSimButton, FIELD(CSimButton, defaultButton, 1), RECT{0, 0, 100, 30}},
        {"flat", kSimButton, FIELD(CSimButton, flat, 1), RECT{0, 0, 100, 30}},
        {"checked", kSimCheckBox, FIELD(CSimCheckBox, checked, 0), RECT{0, 0, 100, 30}},
        {"radio checked", kSimRadioBox, FIELD(CSimRadioBox, checked, 0), RECT{0, 0, 100, 30}},
        {"text on left", kSimCheckBox, FIELD(CSimCheckBox, textOnLeft, 1), RECT{0, 0, 100, 30}},
        {"title bar", kSimDialog, FIELD(CSimDialog, titleBar, 0)},
        {"system menu", kSimDialog, FIELD(CSimDialog, systemMenu, 0)},
        {"minimize box", kSimDialog, FIELD(CSimDialog, minimizeBox, 0)},
        {"maximize box", kSimDialog, FIELD(CSimDialog, maximizeBox, 0)},
        {"help", kSimDialog, [](CSimCtrl& c) { auto& d = dynamic_cast<CSimDialog&>(c); d.minimizeBox = d.maximizeBox = 0; d.contextHelp = 0; }},
        {"tool window", kSimDialog, FIELD(CSimDialog, toolWindow, 1)},
        {"right to left", kSimDialog, FIELD(CSimDialog, rightToLeft, 1)},
        {"progress position", kSimProgress, FIELD(CSimProgress, position, 10), RECT{0, 0, 160, 20}},
        {"combo kind", kSimComboBox, FIELD(CSimComboBox, kind, 1)},
        {"list vertical scroll", kSimListBox, FIELD(CSimListBox, verticalScroll, 1)},
        {"list horizontal scroll", kSimListBox, FIELD(CSimListBox, horizontalScroll, 1)},
        {"group align", kSimGroupBox, FIELD(CSimGroupBox, align, 2)},
        {"edit align", kSimEdit, FIELD(CSimEdit, align, 2)},
        {"sunken", kSimStatic, FIELD(CSimStatic, sunken, 1)},
        {"border", kSimStatic, FIELD(CSimStatic, border, 1)},
        {"slider orientation", kSimSlider, FIELD(CSimSlider, orientation, 1)},
        {"tick marks", kSimSlider, FIELD(CSimSlider, tickMarks, 0)},
        {"tick position", kSimSlider, FIELD(CSimSlider, point, 1)},
        {"slider position", kSimSlider, FIELD(CSimSlider, position, 60)},
        {"tab bottom", kSimTab, FIELD(CSimTab, bottom, 1)},
        {"tab buttons", kSimTab, FIELD(CSimTab, buttons, 1)},
        {"tab selection", kSimTab, [](CSimCtrl& c) { c.caption = "One\r\nTwo"; dynamic_cast<CSimTab&>(c).selectedTab = 0; }},
        {"date format", kSimDateTime, FIELD(CSimDateTime, format, 1), RECT{0, 0, 200, 24}},
        {"spin control", kSimDateTime, FIELD(CSimDateTime, useSpinControl, 1), RECT{0, 0, 200, 24}},
        {"show none", kSimDateTime, FIELD(CSimDateTime, showNone, 1), RECT{0, 0, 200, 24}},
        {"no today", kSimMonthCal, FIELD(CSimMonthCal, noToday, 0), RECT{0, 0, 220, 200}},
        {"week numbers", kSimMonthCal, FIELD(CSimMonthCal, weekNumbers, 1), RECT{0, 0, 220, 200}},
        {"disabled", kSimButton, [](CSimCtrl& c) { c.disabled = 1; }, RECT{0, 0, 100, 30}},
        {"static edge", kSimButton, [](CSimCtrl& c) { c.staticEdge = 1; }, RECT{0, 0, 100, 30}},
        {"client edge", kSimEdit, [](CSimCtrl& c) { c.clientEdge = 1; }},
        {"modal frame", kSimStatic, [](CSimCtrl& c) { c.modalFrame = 1; }},
        {"button focused", kSimButton, [](CSimCtrl& c) { c.focused = 1; }, RECT{0, 0, 100, 30}},
        {"check focused", kSimCheckBox, [](CSimCtrl& c) { c.focused = 1; }, RECT{0, 0, 100, 30}},
        {"slider focused", kSimSlider, [](CSimCtrl& c) { c.focused = 1; }},
        {"dialog focused", kSimDialog, [](CSimCtrl& c) { c.focused = 1; }},
        {"button multiline", kSimButton, [](CSimCtrl& c) { c.caption = "one two three four"; dynamic_cast<CSimButton&>(c).multiline = 1; }, RECT{0, 0, 60, 40}},
        {"check multiline", kSimCheckBox, [](CSimCtrl& c) { c.caption = "one two three four"; dynamic_cast<CSimCheckBox&>(c).multiline = 1; }, RECT{0, 0, 70, 40}},
    };
#undef FIELD
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void(CSimCtrl&)> base = [&](CSimCtrl& control) {
            // The comma keeps both assignments under the if. The tab control starts on its second
            // tab, so the case that selects the first one has something to change.
            if (c.type == kSimTab) control.caption = "One\r\nTwo", dynamic_cast<CSimTab&>(control).selectedTab = 1;
            // Decided by the case's name: a case for wrapping text must have "multiline" in its
            // name, or the plain picture keeps another caption and the two differ for that reason
            // alone.
            if (std::string(c.name).find("multiline") != std::string::npos) control.caption = "one two three four";
        };
        auto without = Captured(c.type, c.rect, base);
        auto with = Captured(c.type, c.rect, [&](CSimCtrl& control) {
            // The shared setup runs first, so the case's own setter has the last word.
            base(control);
            c.set(control);
        });
        ASSERT_FALSE(Pixels(*without).empty());
        EXPECT_NE(Pixels(*without), Pixels(*with));
    }
}

// A simulated dialog's title bar is a window's caption in the active-caption colours, with the
// program's own icon when it has one and no icon otherwise, never the toolkit's logo.
TEST_F(SimCtrlTest, ADialogsTitleBarShowsTheActiveCaptionAndTheProgramsIconOrNone)
{
    const auto rgb = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    // The colours are asked from the system at run time, so the test does not depend on a
    // particular colour scheme.
    const QColor caption = rgb(GetSysColor(COLOR_ACTIVECAPTION)), text = rgb(GetSysColor(COLOR_CAPTIONTEXT));
    // The left part of the bar (inside the 4-pixel thick frame, 17 pixels high), before the
    // buttons of a 200-pixel dialog: the caption colour, its text and blends of the two.
    const auto bar = [](const CSimCtrlObject& o) {
        std::vector<QColor> out;
        const CArgbImage* image = o.GetImage();
        // 17 rows of 76 pixels, 1292 in all.
        for (int y = 4; y < 21; ++y)
            for (int x = 4; x < 80; ++x) {
                const DWORD p = image->pixels[static_cast<std::size_t>(y) * image->Width() + x];
                out.emplace_back((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        return out;
    };
    // How far a colour lies from the line between the caption and its text.
    const auto offBlend = [&](const QColor& c) {
        // Treats the colours as points in space and finds the nearest point on the line from
        // caption to text, which is where the smoothed edges of letters lie. With black and white
        // as the two colours a grey gives 0, while pure red has t = 1/3 and gives 170 + 85 + 85 =
        // 340.
        const double dr = text.red() - caption.red(), dg = text.green() - caption.green(), db = text.blue() - caption.blue();
        // This is the square of the length. The lower limit of 1 avoids a division by zero when
        // both colours are the same.
        const double len = std::max(1.0, dr * dr + dg * dg + db * db);
        const double t = std::clamp(((c.red() - caption.red()) * dr + (c.green() - caption.green()) * dg + (c.blue() - caption.blue()) * db) / len, 0.0, 1.0);
        return std::abs(c.red() - caption.red() - t * dr) + std::abs(c.green() - caption.green() - t * dg) + std::abs(c.blue() - caption.blue() - t * db);
    };
    const RECT r{0, 0, 200, 120};
    // The icon belongs to the whole application, so it is kept and put back below. The checks in
    // between must not leave the test early, or later tests would run with the wrong icon.
    const QIcon kept = QGuiApplication::windowIcon();
    QGuiApplication::setWindowIcon(QIcon());
    auto plain = Captured(kSimDialog, r);
    int captionPixels = 0;
    double worst = 0.0;
    for (const QColor& c : bar(*plain)) {
        captionPixels += c == caption;
        worst = std::max(worst, offBlend(c));
    }
    // More than half of the 1292 pixels must have exactly the caption colour; the rest is left to
    // the text.
    EXPECT_GT(captionPixels, 17 * 76 / 2) << "the bar is not in the active-caption colour";
    EXPECT_LE(worst, 24.0) << "the bar shows something besides its caption and text";

    QPixmap red(16, 16);
    red.fill(QColor(255, 0, 0));
    QGuiApplication::setWindowIcon(QIcon(red));
    auto withIcon = Captured(kSimDialog, r);
    const std::vector<QColor> shown = bar(*withIcon);
    // The icon is plain red with 256 pixels. Asking for more than 100 leaves room for scaling and
    // clipping.
    EXPECT_GT(std::count(shown.begin(), shown.end(), QColor(255, 0, 0)), 100) << "the program's icon is missing";
    // A tool window's caption has no icon.
    auto tool = Captured(kSimDialog, r, [](CSimCtrl& c) { dynamic_cast<CSimDialog&>(c).toolWindow = 1; });
    const std::vector<QColor> toolBar = bar(*tool);
    EXPECT_EQ(std::count(toolBar.begin(), toolBar.end(), QColor(255, 0, 0)), 0);
    QGuiApplication::setWindowIcon(kept);
    // When the variable is set, both pictures are saved for a look by eye, with its value as the
    // beginning of the file names: "out" gives out-dialog-plain.png.
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT")) {
        for (const auto& [name, object] : {std::pair{"-dialog-plain.png", plain.get()}, std::pair{"-dialog-icon.png", withIcon.get()}}) {
            const CArgbImage* image = object->GetImage();
            // The QImage uses the object's pixels without copying them, so the object has to live
            // until save returns.
            QImage(reinterpret_cast<const uchar*>(image->pixels), image->Width(), image->Height(), QImage::Format_ARGB32)
                .save(QString::fromUtf8(keep) + QString::fromUtf8(name));
        }
    }
}

TEST_F(SimCtrlTest, AFocusedControlKeepsTheKeyboardFocusWhereItWas)
{
    CEdit typing;
    ASSERT_TRUE(typing.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &m_canvas, 77));
    // A real edit field gets the focus first, standing for the place where the user is typing.
    typing.SetFocus();
    const HWND before = ::GetFocus();
    for (int type : {kSimButton, kSimDialog, kSimEdit}) {
        // The captured object is dropped at once, as only the effect of the capture on the focus
        // matters. The control must look focused without taking the focus from the field.
        Captured(type, RECT{0, 0, 120, 60}, [](CSimCtrl& c) { c.focused = 1; });
        EXPECT_EQ(::GetFocus(), before) << type;
    }
}

// The maker shows the control as the real control on the canvas: unrotated, at its size, without
// its form effect. Every picture of the frame (the strip, the navigator, an export) shows the
// object as it is, whoever draws it and whether or not it says it draws off screen.
TEST_F(SimCtrlTest, WhileTheMakerIsCurrentControlsShowUnrotatedAtTheirSizeOnTheCanvasOnly)
{
    CScene& scene = GetScene();
    scene.GetToolManager().AddTool(std::make_unique<CSimCtrlToolGroup>());
    scene.GetToolManager().AddTool(std::make_unique<RecordingTool>(900));
    auto object = Captured(kSimButton, RECT{0, 0, 60, 20});
    object->SetFrameRange(0, 3);
    object->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(-1));
    // Turned by 30 degrees and scaled by 2 in both directions, the button covers four times its
    // area. This makes the two ways of showing it easy to tell apart by counting pixels.
    object->TransformField().position = CFPoint(100.0f, 100.0f);
    object->TransformField().angle = 30.0f;
    object->TransformField().scale = CFPoint(2.0f, 2.0f);
    object->SetFrame(0, 1);
    scene.AddObject(std::move(object));
    // The pixels of the canvas that are neither the canvas's fill nor the grey around it.
    const auto onCanvas = [&] {
        scene.Render(nullptr, 1, 0);
        // Waits until the drawing is done, then reads the back buffer, where the frame just
        // rendered is.
        glFinish();
        std::vector<DWORD> pixels(400 * 300);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 400, 300, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        // Counts how often each colour occurs and leaves out the two most frequent, taken to be
        // the canvas and its surroundings. This works as long as no single colour of the control
        // covers more pixels than either of them.
        std::map<DWORD, int> colours;
        for (DWORD p : pixels) ++colours[p];
        std::vector<int> counts;
        for (const auto& [colour, count] : colours) counts.push_back(count);
        std::sort(counts.rbegin(), counts.rend());
        int drawn = 0;
        for (std::size_t i = 2; i < counts.size(); ++i) drawn += counts[i];
        return drawn;
    };
    // Renders the same frame into a picture of 256 x 256, with the off-screen mark set or not, and
    // takes the mark away again so that the next drawing on the canvas is not affected.
    const auto inPicture = [&](int offscreen) {
        CArgbImage image;
        image.Create(RECT{0, 0, 256, 256});
        image.Fill(0);
        scene.SetOffscreen(offscreen);
        scene.Render(&image, 1, 0);
        scene.SetOffscreen(0);
        return std::vector<DWORD>(image.pixels, image.pixels + image.PixelCount());
    };
    const auto use = [&](int tool) { scene.GetToolManager().SetCurrentIndex(scene.GetToolManager().IndexOfTool(tool)); };
    // The look under another tool is recorded first, as the measure for both the canvas and the
    // picture.
    use(900);
    const int other = onCanvas();
    const std::vector<DWORD> frame = inPicture(0);
    int frameDrawn = 0;
    // The first pixel stands for the background, so whatever differs from it counts as drawn.
    for (DWORD p : frame) frameDrawn += p != frame[0];
    use(321);
    ASSERT_TRUE(scene.IsSimCtrlMakerActive());
    const int maker = onCanvas();
    // 60 x 20 less the 2-unit band against four times that, turned.
    EXPECT_GT(maker, 56 * 16 / 2);
    EXPECT_LT(maker, 60 * 20 + 100);
    EXPECT_GT(other, 3 * 60 * 20);
    EXPECT_GT(frameDrawn, 3 * 60 * 20);
    // The picture has to be the same whether or not the scene is marked as off screen, so the
    // target of the drawing must decide. Comparing inside EXPECT_TRUE keeps a failure from
    // printing 65536 pixels.
    for (const int offscreen : {0, 1}) EXPECT_TRUE(inPicture(offscreen) == frame) << offscreen;
    // The picture drawn leaves the canvas as the maker shows it.
    EXPECT_TRUE(scene.IsSimCtrlMakerActive());
    EXPECT_EQ(onCanvas(), maker);
}

// A control is shown whole and crisp, as the control it shows: every pixel of its picture, the
// edges included, where a check box's square and a radio box's circle start. The object mask's
// default feather of 20 once left a grey fog 15 to 20 pixels deep inside the edges, and a 2-pixel
// band at the edges cut those squares and circles.
TEST_F(SimCtrlTest, TheWholeControlIsShownCrispWithoutAFeather)
{
    struct Case {
        int type;
        RECT rect;
    } cases[] = {{kSimListBox, RECT{0, 0, 160, 120}}, {kSimGroupBox, RECT{0, 0, 160, 120}}, {kSimDialog, RECT{0, 0, 160, 120}},
                 {kSimCheckBox, RECT{0, 0, 100, 16}}, {kSimRadioBox, RECT{0, 0, 100, 16}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The short caption gives each of the types some text near its edges or its mark.
        auto object = Captured(c.type, c.rect, [](CSimCtrl& control) { control.caption = "Choice"; });
        ASSERT_NE(object->GetImage(), nullptr);
        object->Render();
        const CArgbImage& shown = object->GetRenderImage();
        ASSERT_NE(shown.pixels, nullptr);
        // Compares each pixel, alpha included, with the captured picture, so even a slight
        // softening at an edge fails the test.
        EXPECT_EQ(std::vector<DWORD>(shown.pixels, shown.pixels + shown.PixelCount()), Pixels(*object));
    }
}

// "Enble selection" fills the range from Selection start to end in the channel, between the
// thumb's places at those values; without it the selection changes nothing.
TEST_F(SimCtrlTest, ASliderShowsItsSelectionRange)
{
    const LONG w = 220, h = 40;
    // Captures a slider that differs from the others only in the four values given, so that two
    // pictures can be compared column by column.
    const auto picture = [&](int enable, int start, int end, int position) {
        return Pixels(*Captured(kSimSlider, RECT{0, 0, w, h}, [&](CSimCtrl& control) {
            auto& s = dynamic_cast<CSimSlider&>(control);
            s.enableSelection = enable;
            s.selectionStart = start;
            s.selectionEnd = end;
            s.position = position;
        }));
    };
    // The columns where two pictures differ, within [from, to).
    const auto differ = [&](const std::vector<DWORD>& a, const std::vector<DWORD>& b, LONG from, LONG to) {
        // Begins as an impossible span, from 220 to -1, and keeps it if no column differs. A
        // result with a second value below 0 therefore means that nothing changed.
        std::pair<LONG, LONG> span{w, -1};
        for (LONG y = 0; y < h; ++y)
            for (LONG x = from; x < to; ++x)
                if (a[static_cast<std::size_t>(y * w + x)] != b[static_cast<std::size_t>(y * w + x)])
                    span = {std::min(span.first, x), std::max(span.second, x)};
        return span;
    };
    // The thumb's centre at 0 and at 100: where the picture differs from the one with the thumb
    // in the middle, in that end's third.
    const std::vector<DWORD> middle = picture(0, 0, 0, 50);
    // Only the outer third is searched, columns 0 to 72 here and 147 to 219 for the other end,
    // because the thumb in the middle differs between the two pictures as well.
    const auto [l0, r0] = differ(picture(0, 0, 0, 0), middle, 0, w / 3);
    const auto [l100, r100] = differ(picture(0, 0, 0, 100), middle, w - w / 3, w);
    const double at0 = (l0 + r0) / 2.0, at100 = (l100 + r100) / 2.0;
    // If neither search found a difference, both centres would be (220 - 1) / 2 = 109.5, and this
    // check would stop the test.
    ASSERT_LT(at0, at100);

    // Against the same slider with an empty range, the range is all that differs.
    const auto [from, to] = differ(picture(1, 20, 70, 0), picture(1, 50, 50, 0), 0, w);
    ASSERT_GE(to, 0) << "no range is drawn";
    // The ends are expected at 20 and 70 percent of the way between the two thumb centres, within
    // 2 pixels. With centres at 10 and 210 that would be columns 50 and 150.
    EXPECT_NEAR(from, at0 + (at100 - at0) * 0.2, 2);
    EXPECT_NEAR(to, at0 + (at100 - at0) * 0.7, 2);
    EXPECT_EQ(picture(0, 20, 70, 0), picture(0, 0, 0, 0)) << "a range is drawn without \"Enble selection\"";
}
