// The audio page in the attribute panel, headless: the sound file chosen through its dialog, the
// recording format, the card and its inputs behind a fake mixer, the "Edit" button, a recording
// that disables the page until it ends, the displays and the thread they are drawn on.

#include "AttributePanelFixture.h"

#include "geometry/CanvasWindow.h"
#include "media/InputLines.h"
#include "media/RecordSettings.h"
#include "media/WaveFileReader.h"
#include "media/WaveRecorder.h"
#include "media/tests/AudioTestUtil.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/AudioDlg.h"
#include "platform/AudioMixer.h"
#include "platform/Bitmap.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SliderCtrl.h"
#include "tools/ToolManager.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/SelectTool.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

namespace {

// Cards of a fake mixer, shared by every open as a real card's state is.
struct FakeCard {
    std::string name;
    std::vector<CMixerSource> sources;
    CMixerSelectControl select;
};

// The mixer holds a pointer to the card, not a copy, so what one opened mixer writes is seen by
// the next one and by the test. The card must outlive the mixer.
class CFakeMixer : public CAudioMixer {
public:
    explicit CFakeMixer(FakeCard* card) : m_card(card) {}
    std::vector<CMixerSource> GetSources() override { return m_card->sources; }
    bool SetSourceValues(int source, const std::vector<long>& values) override
    {
        // An index outside the card's sources is refused before the cast to an unsigned type,
        // where -1 would turn into a huge index.
        if (source < 0 || source >= static_cast<int>(m_card->sources.size())) return false;
        m_card->sources[static_cast<std::size_t>(source)].values = values;
        return true;
    }
    bool GetSelectControl(CMixerSelectControl& control) override
    {
        control = m_card->select;
        // A card without selectable items reports failure, though control has already been
        // overwritten with the empty one.
        return !control.items.empty();
    }
    bool SetSelectControl(const CMixerSelectControl& control) override
    {
        m_card->select = control;
        return true;
    }

private:
    FakeCard* m_card;
};

// Builds a card whose inputs have distinct, predictable volumes and whose first input is selected.
// The tests rely on both to tell an untouched line from a changed one.
FakeCard MakeCard(const std::string& name, const std::vector<std::string>& inputs, bool singleSelect)
{
    FakeCard card;
    card.name = name;
    card.select.singleSelect = singleSelect;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // The volume is 10 times the one-based position, the same in both values: the first input
        // gets 10, the second 20, the third 30.
        card.sources.push_back({inputs[i], 0, 100, {static_cast<long>(10 * (i + 1)), static_cast<long>(10 * (i + 1))}});
        card.select.items.push_back(inputs[i]);
        card.select.values.push_back({i == 0 ? 1L : 0L, i == 0 ? 1L : 0L});
    }
    return card;
}

// Turns %XX escapes back into bytes so that a URL can be compared with the path it was made from.
// A plus sign stays a plus sign.
std::string UrlDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign: in "a%20" it is at index 1 and 1 + 2 < 4
        // holds, while in "a%2" it fails and the sign is copied as it is. Characters that are not
        // hexadecimal make stoi throw.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

class AudioPageTest : public AttributePanelFixture {
protected:
    AudioPageTest() : AttributePanelFixture(3) {}
    void BeforePanel() override
    {
        audiotest::CAlsaDevices::Get().UseMic(std::vector<BYTE>(44100 * 4 * 2, 0));
        // The two cards differ in the names and number of their inputs, so a test can tell from
        // the lines alone which card was read.
        m_cards = {MakeCard("Card One", {"Microphone", "Line In", "CD"}, true),
                   MakeCard("Card Two", {"Mic", "Aux"}, true)};
        // Both functions read m_cards when they are called, not now, so a test may change or
        // replace a card later and the next open sees it.
        SetAudioMixerForTest(
            [this](int number) -> std::unique_ptr<CAudioMixer> {
                // Mixer numbers start at 1: number 1 is m_cards[0] and number 2 is m_cards[1].
                // With two cards, 0 and 3 give no mixer at all.
                if (number < 1 || number > static_cast<int>(m_cards.size())) return nullptr;
                // The address of a vector element is handed out. Assigning a new card to the
                // element keeps it valid, but growing or shrinking m_cards while a mixer is open
                // could leave the mixer pointing at nothing.
                return std::make_unique<CFakeMixer>(&m_cards[static_cast<std::size_t>(number - 1)]);
            },
            [this] {
                std::vector<std::string> names;
                for (const FakeCard& c : m_cards) names.push_back(c.name);
                return names;
            });
        // The mixer number and the current line live outside the fixture, so they are set here to
        // a known start instead of what an earlier test left.
        SetMixerNumber(1);
        SetCurrentInputLine(0);
    }
    void SetUp() override
    {
        AttributePanelFixture::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be checked
        // here before the panel is asked for its page.
        if (HasFatalFailure()) return;
        ASSERT_NE(Page(), nullptr);
    }
    void TearDown() override
    {
        AttributePanelFixture::TearDown();
        // The mixer functions capture this fixture, and a test's shell handler may capture its
        // local variables. Both must be gone before the next test runs, and the mixer functions go
        // after the base class has finished its own tear-down.
        SetAudioMixerForTest(nullptr, nullptr);
        SetShellOpenHandler(nullptr);
        SetMixerNumber(1);
    }
    CAudioDlg* Page() { return Panel().GetAudioPage(); }
    std::string Field() { return Page()->GetDlgItemText(CAudioDlg::kFileField); }
    void Browse(const std::vector<std::string>& files)
    {
        // The answer is queued before the click because the dialog is modal: it opens and closes
        // inside SendMessage. An empty list of files stands for Cancel.
        CModalScript::Push(ModalKind::FileDialog, ModalAnswer{files.empty() ? IDCANCEL : IDOK, files});
        Page()->SendMessage(WM_COMMAND, MAKEWPARAM(CAudioDlg::kBrowseButton, BN_CLICKED), 0);
        Pump();
    }
    void Click(int id) { Page()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Check(int id)
    {
        // Radios of a group: the clicked one checked, as the button itself does.
        Page()->CheckRadioButton(id < 1105 ? (id < 540 ? 537 : 542) : 1105, id < 1105 ? (id < 540 ? 539 : 544) : 1112, id);
        // The id decides which group is cleared: below 540 it is 537 to 539, from there up to 1104
        // it is 542 to 544, and from 1105 it is 1105 to 1112. Checking 1106 thus clears the other
        // seven input radios.
        Click(id);
    }
    void Choose(int list, int index)
    {
        // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a
        // user's choice would cause is sent by hand afterwards.
        Page()->SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Page()->SendMessage(WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(Page()->GetDlgItem(list)->GetSafeHwnd()));
    }
    CSliderCtrl* Slider(int i)
    {
        // The slider ids are not evenly spaced, unlike the radios at 1105 + i, so they need a
        // table. The index must be 0 to 7; it is not checked.
        static const int ids[] = {506, 509, 512, 515, 518, 520, 523, 527};
        return static_cast<CSliderCtrl*>(Page()->GetDlgItem(ids[i]));
    }
    // Reads the control's own style bit. IsWindowVisible would also depend on whether the parent
    // windows are shown.
    bool Visible(int id) { return (Page()->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    void Remap() { MapInputLineControls(Page()); }

    std::vector<FakeCard> m_cards;
};

}  // namespace

TEST_F(AudioPageTest, TheFileButtonNamesAWaveFileAndRemembersItsFolder)
{
    const std::string folder = m_folder.Path() + "/sounds/";
    std::filesystem::create_directories(folder);
    const struct {
        std::string chosen;
        std::string field;
    } cases[] = {
        // The save dialog gives a name without the filter's extension one; the page then makes
        // any three-letter extension "wav".
        {folder + "narration", folder + "narration.wav"},
        {folder + "narration.mp3", folder + "narration.wav"},
        {folder + "narration.WAV", folder + "narration.wav"},
        {folder + "take.wav", folder + "take.wav"},
    };
    // The order matters: the last case leaves take.wav in the field, which the cancelled dialog
    // below must keep.
    for (const auto& c : cases) {
        Browse({c.chosen});
        EXPECT_EQ(Field(), c.field) << c.chosen;
        EXPECT_EQ(GetScene().GetAudioFile(), c.field) << "the field is the project's sound";
        EXPECT_FALSE(std::filesystem::exists(c.field)) << "choosing creates nothing";
    }
    // The folder is kept with its terminating zero and opens the next dialog.
    std::vector<BYTE> record;
    // Cancel comes after this check, so the record read here was written by the accepted choices.
    ASSERT_EQ(LoadDataFile("OpenDir", record), 1);
    EXPECT_EQ(std::string(record.begin(), record.end()), folder + std::string(1, '\0'));
    Browse({});
    EXPECT_EQ(CFileDialog::LastFolder(), folder);
    EXPECT_EQ(Field(), folder + "take.wav") << "Cancel leaves the field";

    // A folder where nothing can be made (it is a file): the error, and an empty field.
    const std::string notFolder = m_folder.File("plain");
    // With a plain file in the place of a folder, creating x.wav below it fails whatever the
    // user's rights are, even for root.
    audiotest::WriteBytes(notFolder, {1});
    // The error box opens while Browse is still running, so its answer has to be queued first.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Browse({notFolder + "/x.wav"});
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File Open Error!\n" + notFolder + "/x.wav: Not a directory");
    EXPECT_EQ(Field(), "");
}

TEST_F(AudioPageTest, FormatAndDeviceChoicesReachTheSettingsAndTheMixer)
{
    CRecordSettings& settings = GetRecordSettings();
    // The settings are shared beyond this test, so the three choices are kept here and put back at
    // the end.
    const int channel = settings.GetChannelIndex(), bits = settings.Is16Bit() ? 1 : 0, rate = settings.GetRateIndex();
    Check(CAudioDlg::kMono);
    Check(CAudioDlg::kBits8);
    Choose(CAudioDlg::kRateList, 2);
    const WAVEFORMATEX format = settings.GetFormat();
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.wBitsPerSample, 8);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    // One channel of 8 bits is one byte per sample, so 22050 samples a second make 22050 bytes a
    // second.
    EXPECT_EQ(format.nAvgBytesPerSec, 22050u);

    // The second card of the list: the input lines are the second mixer's.
    ASSERT_EQ(Page()->SendDlgItemMessage(CAudioDlg::kDeviceList, CB_GETCOUNT, 0, 0), 2);
    Choose(CAudioDlg::kDeviceList, 1);
    // List positions start at 0 and mixer numbers at 1, so position 1 becomes mixer 2.
    EXPECT_EQ(GetMixerNumber(), 2);
    CInputLineList lines;
    ASSERT_EQ(EnumInputLines(lines), 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "Mic");
    SetInputLineVolume(1, 77);
    // One volume is written to both channels, replacing the 20 that MakeCard gave the second
    // input.
    EXPECT_EQ(m_cards[1].sources[1].values, (std::vector<long>{77, 77}));
    EXPECT_EQ(m_cards[0].sources[1].values, (std::vector<long>{20, 20})) << "the first card is untouched";
    // A number that names no card: every operation does nothing.
    SetMixerNumber(3);
    EXPECT_EQ(EnumInputLines(lines), 0);
    EXPECT_EQ(GetSelectedInputLine(), 0);
    SelectInputLine(1);
    SetInputLineVolume(0, 5);
    Remap();
    for (int i = 0; i < kInputLinePairs; ++i) EXPECT_FALSE(Visible(1105 + i));

    settings.SetChannelIndex(channel);
    settings.SetBitsIndex(bits);
    // A negative index means no entry of the table to go back to; entry 3 is used then.
    settings.SetRate(CRecordSettings::kRates[rate < 0 ? 3 : rate]);
}

TEST_F(AudioPageTest, EditOpensAnExistingFileAsOneFileUrl)
{
    std::vector<std::string> opened;
    SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Spaces and a semicolon would split the path or start a second command if it ever went
    // through a shell unquoted; it has to arrive as one URL.
    const std::string path = m_folder.Path() + "/my take; rm -rf x.wav";
    Page()->SetDlgItemText(CAudioDlg::kFileField, path);
    // Setting the text alone is not enough: UpdateData takes the field into the page, and the
    // state of the "Edit" button is checked after it.
    Page()->UpdateData(TRUE);
    EXPECT_FALSE(Page()->GetDlgItem(CAudioDlg::kEditButton)->IsWindowEnabled()) << "no such file yet";
    // The command goes straight to the page, past the disabled button, so this checks that the
    // page itself opens nothing for a missing file.
    Click(CAudioDlg::kEditButton);
    EXPECT_TRUE(opened.empty());
    audiotest::WriteBytes(path, {0});
    Page()->UpdateData(TRUE);
    EXPECT_TRUE(Page()->GetDlgItem(CAudioDlg::kEditButton)->IsWindowEnabled());
    Click(CAudioDlg::kEditButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u) << opened[0];
    EXPECT_EQ(UrlDecode(opened[0].substr(7)), path);
}

TEST_F(AudioPageTest, InputLinesShowAsRadiosAndSlidersOfTheCard)
{
    // Microphone, Line In and CD: three pairs captioned and shown, the other five hidden.
    for (int i = 0; i < kInputLinePairs; ++i) {
        EXPECT_EQ(Visible(1105 + i), i < 3) << i;
        EXPECT_EQ((Slider(i)->GetStyle() & WS_VISIBLE) != 0, i < 3) << i;
    }
    EXPECT_EQ(Page()->GetDlgItemText(1105), "Microphone");
    EXPECT_EQ(Page()->GetDlgItemText(1106), "Line In");
    EXPECT_EQ(Page()->GetDlgItemText(1107), "CD");
    // The position comes from the card: 20 is what MakeCard gives the second input.
    EXPECT_EQ(Slider(1)->GetPos(), 20);

    // Line In checked: its radio selects it, single select clears the others.
    Check(1106);
    EXPECT_EQ(GetCurrentInputLine(), 1);
    EXPECT_EQ(m_cards[0].select.values, (std::vector<std::vector<long>>{{0, 0}, {1, 1}, {0, 0}}));
    EXPECT_EQ(GetSelectedInputLine(), 1);
    // Its slider reaches the mixer (first and last channel); another line's snaps back.
    Slider(1)->SetPos(64);
    // SetPos moves the slider silently, so the end of the drag is reported by hand, with the
    // slider's handle telling the page which line moved.
    Page()->SendMessage(WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(Slider(1)->GetSafeHwnd()));
    EXPECT_EQ(m_cards[0].sources[1].values, (std::vector<long>{64, 64}));
    EXPECT_EQ(GetCurrentVolume(), 64);
    Slider(2)->SetPos(90);
    Page()->SendMessage(WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(Slider(2)->GetSafeHwnd()));
    // Line In is still the current line, so moving the CD slider to 90 is undone: it returns to
    // the 30 held by the mixer, which was not written.
    EXPECT_EQ(Slider(2)->GetPos(), 30);
    EXPECT_EQ(m_cards[0].sources[2].values, (std::vector<long>{30, 30}));

    // A multiple-select control: the chosen input is switched on, the others keep theirs.
    m_cards[0].select.singleSelect = false;
    m_cards[0].select.values = {{1, 1}, {0, 0}, {1, 1}};
    SelectInputLine(1);
    EXPECT_EQ(m_cards[0].select.values, (std::vector<std::vector<long>>{{1, 1}, {1, 1}, {1, 1}}));

    // Nine inputs give eight pairs; a selected ninth reads as line 0.
    m_cards[0] = MakeCard("Big", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, true);
    // One value per item here instead of two, with only the ninth, index 8, switched on. That
    // index has no pair of controls.
    m_cards[0].select.values = {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {1}};
    // The card was replaced behind the page's back, so the controls are mapped again before they
    // are looked at.
    Remap();
    EXPECT_EQ(GetInputLineControls().count, 8);
    for (int i = 0; i < kInputLinePairs; ++i) EXPECT_TRUE(Visible(1105 + i)) << i;
    EXPECT_EQ(GetSelectedInputLine(), 0);
}

TEST_F(AudioPageTest, RealAlsaWithoutACardShowsNothing)
{
    // Takes the fake away so that the calls below reach the platform's own mixer.
    SetAudioMixerForTest(nullptr, nullptr);
    // With an error code, a missing /dev/snd gives an empty loop instead of an exception, which is
    // the usual case on a machine without sound.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcmC", 0) == 0) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_TRUE(GetWaveInDeviceNames().empty());
    CInputLineList lines;
    EXPECT_EQ(EnumInputLines(lines), 0);
    Remap();
    for (int i = 0; i < kInputLinePairs; ++i) EXPECT_FALSE(Visible(1105 + i));
}

TEST_F(AudioPageTest, TheDisplaysBeforeAndDuringARecording)
{
    EXPECT_EQ(Page()->GetTimeDisplay().GetText(), "00 : 00");
    EXPECT_TRUE(Page()->GetTimeDisplay().IsItalic());

    // A silent 16-bit history: one green line through the middle of the rectangle.
    CWaveformView view;
    WAVEFORMATEX f{};
    f.nChannels = 2;
    f.wBitsPerSample = 16;
    view.SetFormat(f);
    // 1600 zero bytes, which at two channels of 16 bits, or 4 bytes a frame, are 400 frames of
    // silence.
    const std::vector<BYTE> silence(4 * 4 * 100, 0);
    view.SetData(silence.data(), static_cast<int>(silence.size()));
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // A new memory DC holds a bitmap of a single pixel, so one of the full 120 by 60 has to be
    // made and selected before anything drawn can be read back.
    bitmap.CreateCompatibleBitmap(&screen, 120, 60);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 120, 60, RGB(255, 255, 255));
    view.SetRect(10, 10, 110, 50);
    view.Draw(&dc);
    int green = 0, offLine = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 110; ++x) {
            const bool isGreen = dc.GetPixel(x, y) == CWaveformView::kTrace;
            // The rectangle runs from 10 to 50, so its middle row is 30. Green there counts as the
            // line; green elsewhere, or any colour that is neither trace nor background, counts as
            // an error.
            if (isGreen) (y == 30 ? green : offLine)++;
            else if (dc.GetPixel(x, y) != CWaveformView::kBackground) ++offLine;
        }
    // The rectangle is 100 pixels wide; up to two columns may lack the trace.
    EXPECT_GE(green, 98);
    EXPECT_EQ(offLine, 0);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255)) << "nothing outside the rectangle";
    // A rectangle without height draws nothing at all.
    dc.FillSolidRect(0, 0, 120, 60, RGB(255, 255, 255));
    view.SetRect(10, 20, 110, 20);
    view.Draw(&dc);
    for (int x = 0; x < 120; ++x) EXPECT_EQ(dc.GetPixel(x, 20), RGB(255, 255, 255)) << x;
    // The bitmap is destroyed before the DC, being declared after it, and must not be selected in
    // a DC when that happens.
    dc.SelectObject(old);
}

TEST_F(AudioPageTest, RecordingDisablesThePageAndEveryEndCompletesTheFile)
{
    const std::string path = m_folder.File("take.wav");
    Page()->SetDlgItemText(CAudioDlg::kFileField, path);
    Page()->UpdateData(TRUE);
    // Stop, the silence command, the silence message, and closing the page all end it alike.
    const std::vector<std::string> ends = {"stop", "command 499", "message 1280", "close"};
    for (const std::string& end : ends) {
        // Removes the file of the previous round, so that the one opened below can only come from
        // this recording.
        std::filesystem::remove(path);
        Page()->StartRecording();
        ASSERT_NE(Page()->GetPlayerRecorder(), nullptr) << end;
        EXPECT_FALSE(Page()->IsWindowEnabled()) << end;
        ASSERT_EQ(Page()->GetPlayerRecorder()->Start(), 1) << end;
        // Messages are pumped while waiting, and the recording gets far enough to have data to
        // write before it is ended.
        ASSERT_TRUE(PumpUntil([&] { return Page()->GetPlayerRecorder()->GetTime() >= 300; }, 5000)) << end;
        if (end == "stop") Page()->StopRecording();
        else if (end == "command 499") Page()->PostMessage(WM_COMMAND, CAudioDlg::kStopCommand, 0);
        else if (end == "message 1280") Page()->PostMessage(CAudioDlg::kStopRequestMessage, 0, 0);
        else m_palette.DestroyWindow();
        Pump();
        // Closing destroys the palette window and the page with it, so the page is not asked
        // anything after that. For the same reason "close" has to be the last entry of the list.
        if (end != "close") {
            EXPECT_TRUE(Page()->IsWindowEnabled()) << end;
            EXPECT_EQ(Page()->GetRecorder(), nullptr) << end;
        }
        CWaveFileReader reader;
        // Opening gives 0 on success, so the file must already be readable as a wave file once the
        // recording has ended, not just exist.
        ASSERT_EQ(reader.Open(path), 0) << end;
        EXPECT_GT(reader.GetDataSize(), 0u) << end;
        EXPECT_EQ(GetScene().GetAudioFile(), path) << end;
    }
}

TEST_F(AudioPageTest, TheRecordingThreadOnlyAsksTheUiThreadToDraw)
{
    const std::string path = m_folder.File("take.wav");
    Page()->SetDlgItemText(CAudioDlg::kFileField, path);
    Page()->UpdateData(TRUE);
    Page()->StartRecording();
    // Handles what starting the recording has posted, so that the draw counts taken below do not
    // include it.
    Pump();
    // The test's own client is fed by hand and the page's recorder is never started here, so the
    // number of buffers is exactly known.
    CAudioLevelClient client(Page(), GetRecordSettings().GetFormat());
    const std::vector<BYTE> buffer(1152, 0);

    // A UI thread that keeps up draws the time for every buffer and the waveform for every sixth.
    int times = Page()->m_timeDraws, waves = Page()->m_waveformDraws;
    // Both flags cross threads. The second frees the feeding thread from its wait if the draws
    // never come; without it the join below would hang.
    std::atomic<bool> fed{false}, abandon{false};
    std::thread recording([&] {
        for (int i = 0; i < 12; ++i) {
            // The flag is true for i = 5 and i = 11, which makes two waveform requests in twelve
            // buffers. The loop then waits until the time has been drawn for this buffer before
            // sending the next.
            client.OnBuffer(buffer.data(), static_cast<int>(buffer.size()), i % 6 == 5);
            while (Page()->m_timeDraws < times + i + 1 && !abandon) std::this_thread::yield();
        }
        fed = true;
    });
    // A failed wait must not leave the test here: destroying a thread that has not been joined
    // ends the whole program.
    EXPECT_TRUE(PumpUntil([&] { return fed.load(); }, 30000));
    abandon = true;
    recording.join();
    Pump();
    EXPECT_EQ(Page()->m_timeDraws - times, 12);
    EXPECT_EQ(Page()->m_waveformDraws - waves, 2);

    // Buffers that come while the UI thread is busy ask for one redraw of each, not a queue of
    // them that the player's loop would never get through.
    times = Page()->m_timeDraws;
    waves = Page()->m_waveformDraws;
    std::thread burst([&] {
        for (int i = 0; i < 12; ++i) client.OnBuffer(buffer.data(), static_cast<int>(buffer.size()), i % 6 == 5);
    });
    // Waiting in join keeps the UI thread from handling messages, so all twelve buffers are
    // delivered before the first redraw can happen.
    burst.join();
    Pump();
    // Twelve time requests and two waveform requests have shrunk to one draw of each.
    EXPECT_EQ(Page()->m_timeDraws - times, 1);
    EXPECT_EQ(Page()->m_waveformDraws - waves, 1);
    // Covers both parts of the test: no draw was counted on a thread other than the UI thread.
    EXPECT_EQ(Page()->m_offThreadDraws, 0);
    Page()->StopRecording();
}
