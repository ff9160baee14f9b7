#include "panels/AudioDlg.h"

#include "gif/CheckFileOpen.h"
#include "media/InputLines.h"
#include "media/RecordSettings.h"
#include "media/WaveRecorder.h"
#include "model/AudioFileComand.h"
#include "model/Scene.h"
#include "panels/FrameBar.h"
#include "platform/AudioMixer.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr int kSliderIds[kInputLinePairs] = {506, 509, 512, 515, 518, 520, 523, 527};

// A chosen name always ends in ".wav": a three-letter extension is replaced, anything else gets
// one.
std::string WithWaveExtension(std::string path)
{
    if (path.size() >= 4 && path[path.size() - 4] == '.') return path.substr(0, path.size() - 3) + "wav";
    return path + ".wav";
}

bool IsExistingFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The page's recorder as the preview player starts it and reads its time.
class CAudioDlg::CRecorderLink : public CPlayerRecorder {
public:
    explicit CRecorderLink(CWaveRecorder* recorder) : m_recorder(recorder) {}
    int Start() override { return m_recorder->Start(); }
    int GetTime() const override { return m_recorder->GetTime(); }

private:
    CWaveRecorder* m_recorder;
};

BEGIN_MESSAGE_MAP(CAudioDlg, CScenePage)
    ON_WM_PAINT()
    ON_CONTROL_RANGE(BN_CLICKED, kFirstLineRadio, kLastLineRadio, OnInputLine)
    ON_MESSAGE(kInputLineMessage, OnInputLineMessage)
    ON_BN_CLICKED(kBrowseButton, OnBrowse)
    ON_BN_CLICKED(kEditButton, OnEdit)
    ON_EN_KILLFOCUS(kFileField, OnFileFieldDone)
    ON_BN_CLICKED(kMono, OnFormatChanged)
    ON_BN_CLICKED(kStereo, OnFormatChanged)
    ON_BN_CLICKED(kBits8, OnFormatChanged)
    ON_BN_CLICKED(kBits16, OnFormatChanged)
    ON_CBN_SELCHANGE(kRateList, OnFormatChanged)
    ON_CBN_SELCHANGE(kDeviceList, OnFormatChanged)
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
    ON_COMMAND(kStopCommand, OnStopCommand)
    ON_MESSAGE(kStopRequestMessage, OnStopRequest)
    ON_MESSAGE(kTimeRedrawMessage, OnTimeRedraw)
    ON_MESSAGE(kWaveformRedrawMessage, OnWaveformRedraw)
END_MESSAGE_MAP()

CAudioDlg::CAudioDlg(CWnd* parent) : CScenePage(kTemplateId, parent)
{
    SetCurrentInputLine(GetSelectedInputLine());
    m_deviceIndex = GetMixerNumber() - 1;
}

CAudioDlg::~CAudioDlg() { StopRecording(); }

BOOL CAudioDlg::OnInitDialog()
{
    if (m_pageFont.CreateFont(140, 120, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial"))
        SetFont(&m_pageFont);
    else
        AfxMessageBox("error");
    CScenePage::OnInitDialog();
    CRecordSettings& settings = GetRecordSettings();
    m_channelIndex = settings.GetChannelIndex();
    m_bitsIndex = settings.Is16Bit() ? 1 : 0;
    m_rateIndex = settings.GetRateIndex();
    m_rateList.SubclassDlgItem(kRateList, this);
    m_deviceList.SubclassDlgItem(kDeviceList, this);
    for (int rate : CRecordSettings::kRates) {
        char text[32];
        std::snprintf(text, sizeof text, "%d Hz", rate);
        m_rateList.AddString(text);
    }
    for (const std::string& name : GetWaveInDeviceNames()) m_deviceList.AddString(name);
    if (CWnd* place = GetDlgItem(kTimePlace)) {
        CRect rect;
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
        m_timeDisplay.Attach(this, rect, true);
    }
    if (CWnd* place = GetDlgItem(kWaveformPlace)) {
        CRect rect;
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
        m_waveformView.SetRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    MapInputLineControls(this);
    m_initialised = true;
    UpdateData(FALSE);
    // Only a change of the project's sound path concerns the page (New, Open, an undo).
    m_observer.hints = {ChangeKind::ObjectAttributes, ChangeKind::Objects};
    m_observer.Attach(&GetScene());
    return TRUE;
}

void CAudioDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Radio(dx, kMono, m_channelIndex);
    DDX_Radio(dx, kBits8, m_bitsIndex);
    DDX_CBIndex(dx, kRateList, m_rateIndex);
    DDX_CBIndex(dx, kDeviceList, m_deviceIndex);
    int line = GetCurrentInputLine();
    DDX_Radio(dx, kFirstLineRadio, line);
    SetCurrentInputLine(line);
    for (int i = 0; i < kInputLinePairs; ++i) DDX_Control(dx, kSliderIds[i], m_sliders[i]);
    if (m_initialised) SyncInputLine(dx->m_bSaveAndValidate != FALSE, GetCurrentInputLine());
    std::string path = GetScene().GetAudioFile();
    DDX_Text(dx, kFileField, path);
    if (dx->m_bSaveAndValidate) SetProjectSound(path);
    m_shownPath = path;
    if (CWnd* edit = GetDlgItem(kEditButton)) edit->EnableWindow(!GetAudioFileName().empty());
}

void CAudioDlg::OnFileFieldDone()
{
    // A path typed and left (Tab, a click elsewhere) is the project's at once, as the format
    // buttons would make it: an edit of the project that File > New and Exit ask about.
    if (!GetSafeHwnd() || !FindScene()) return;
    const std::string text = GetDlgItemText(kFileField);
    if (text == GetScene().GetAudioFile()) return;
    SetProjectSound(text);
    m_shownPath = text;
    if (CWnd* edit = GetDlgItem(kEditButton)) edit->EnableWindow(!GetAudioFileName().empty());
}

void CAudioDlg::SetProjectSound(const std::string& path)
{
    CScene& scene = GetScene();
    if (path == scene.GetAudioFile()) return;
    // Save writes the sound the project names: its change is a step, which Undo takes back.
    CAudioFileComand before(0);
    scene.SetAudioFile(path);
    CAudioFileComand after(1);
}

void CAudioDlg::OnSceneChanged()
{
    if (!GetSafeHwnd() || !FindScene()) return;
    const std::string& path = GetScene().GetAudioFile();
    if (path == m_shownPath) return;
    m_shownPath = path;
    SetDlgItemText(kFileField, path);
    if (CWnd* edit = GetDlgItem(kEditButton)) edit->EnableWindow(!GetAudioFileName().empty());
}

std::string CAudioDlg::GetAudioFileName() const
{
    if (!GetSafeHwnd()) return {};
    const std::string text = GetDlgItemText(kFileField);
    return IsExistingFile(text) ? text : std::string();
}

void CAudioDlg::OnFormatChanged()
{
    UpdateData(TRUE);
    CRecordSettings& settings = GetRecordSettings();
    settings.SetChannelIndex(m_channelIndex);
    if (m_rateIndex >= 0 && m_rateIndex < CRecordSettings::kRateCount) settings.SetRate(CRecordSettings::kRates[m_rateIndex]);
    settings.SetBitsIndex(m_bitsIndex);
    // The device list chooses the card whose inputs the lower half sets; recording itself
    // always uses the first capture device.
    SetMixerNumber(m_deviceIndex + 1);
}

void CAudioDlg::OnInputLine(UINT)
{
    UpdateData(TRUE);
    SelectInputLine(GetCurrentInputLine());
}

LRESULT CAudioDlg::OnInputLineMessage(WPARAM, LPARAM)
{
    OnInputLine(0);
    return 0;
}

void CAudioDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    Default();
    if (!bar) return;
    // Only the checked input's slider reaches the mixer; the others snap back to its values.
    SyncInputLine(true, GetCurrentInputLine());
    SyncInputLine(false, GetCurrentInputLine());
}

void CAudioDlg::OnBrowse()
{
    std::string folder;
    if (!LoadStringRecord("OpenDir", folder) || folder.empty()) folder = GetHomeFolder();
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "Wave File|*.wav||", this);
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK) return;
    std::string path = WithWaveExtension(dialog.GetPathName());
    if (!CheckFileOpen(path)) {
        path.clear();
        UpdateData(FALSE);
    }
    SetDlgItemText(kFileField, path);
    UpdateData(TRUE);
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos) SaveStringRecord("OpenDir", path.substr(0, slash + 1));
}

void CAudioDlg::OnEdit()
{
    const std::string path = GetAudioFileName();
    if (path.empty()) return;
    // The desktop's handler for wave files opens it, given as a file URL: the path never
    // becomes part of a command line.
    OpenWithDesktop(path);
}

bool CAudioDlg::StartRecording()
{
    if (!m_recorder) {
        m_stoppedLink.reset();
        m_stoppedRecorder.reset();
        if (GetDlgItemText(kFileField).empty()) OnBrowse();
        const std::string path = GetDlgItemText(kFileField);
        if (!path.empty()) {
            const WAVEFORMATEX& format = GetRecordSettings().GetFormat();
            m_waveformView.SetFormat(format);
            auto recorder = std::make_unique<CWaveRecorder>();
            auto levelClient = std::make_unique<CAudioLevelClient>(this, format);
            recorder->SetLevelClient(levelClient.get());
            if (!recorder->Open(path)) {
                // Nothing could be recorded: the user learns why now, and nothing plays as if
                // it were recording.
                recorder->SetLevelClient(nullptr);
                recorder->Close();
                recorder->CloseSemaphores();
                AfxMessageBox("Record sound: " + recorder->GetOpenError(), MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            m_recorder = std::move(recorder);
            m_levelClient = std::move(levelClient);
            m_link = std::make_unique<CRecorderLink>(m_recorder.get());
        }
    }
    EnableWindow(FALSE);
    return true;
}

void CAudioDlg::StopRecording()
{
    if (m_recorder) {
        m_recorder->SetLevelClient(nullptr);
        m_recorder->Stop();
        m_recorder->Close();
        m_recorder->CloseSemaphores();
        // A completed recording is the project's sound from now on.
        if (const std::string path = m_recorder->GetPath(); FindScene() && IsExistingFile(path)) GetScene().SetAudioFile(path);
        // Stop may come from inside the preview's own loop (the frame bar's Stop, a silence
        // request), which still reads the recorder's time: a stopped recorder answers -1 until it
        // is freed at the next recording or with the page.
        m_stoppedRecorder = std::move(m_recorder);
        m_stoppedLink = std::move(m_link);
        m_levelClient.reset();
    }
    if (GetSafeHwnd()) {
        EnableWindow(TRUE);
        // The waveform place goes black again.
        CClientDC dc(this);
        DrawWaveform(&dc);
    }
}

CPlayerRecorder* CAudioDlg::GetPlayerRecorder() { return m_link.get(); }

void CAudioDlg::OnLevelBuffer(bool repaintWaveform)
{
    // The recording thread draws nothing: it keeps the time text and asks the UI thread.
    {
        std::lock_guard guard(m_timeLock);
        if (m_recorder) m_timeText = m_recorder->GetTimeText();
    }
    const HWND window = GetSafeHwnd();
    if (!window) return;
    if (repaintWaveform && !m_waveformRedrawPending.exchange(true)) ::PostMessage(window, kWaveformRedrawMessage, 0, 0);
    if (!m_timeRedrawPending.exchange(true)) ::PostMessage(window, kTimeRedrawMessage, 0, 0);
}

void CAudioDlg::RequestStop(int stopMode)
{
    const HWND window = GetSafeHwnd();
    if (!window) return;
    if (stopMode != 0) ::PostMessage(window, kStopRequestMessage, 0, 0);
    else ::PostMessage(window, WM_COMMAND, kStopCommand, 0);
}

void CAudioDlg::EndRecordingLikeStop()
{
    if (CFrameBar* bar = GetFrameBar(); bar && bar->GetSafeHwnd()) bar->SendMessage(WM_COMMAND, ID_FRAME_STOP, 0);
    StopRecording();
}

void CAudioDlg::OnStopCommand() { EndRecordingLikeStop(); }

LRESULT CAudioDlg::OnStopRequest(WPARAM, LPARAM)
{
    EndRecordingLikeStop();
    return 0;
}

LRESULT CAudioDlg::OnTimeRedraw(WPARAM, LPARAM)
{
    // Cleared before the text is taken: a buffer that comes from here on asks again.
    m_timeRedrawPending = false;
    {
        std::lock_guard guard(m_timeLock);
        if (!m_timeText.empty()) m_timeDisplay.SetText(m_timeText);
    }
    DrawTime();
    return 0;
}

LRESULT CAudioDlg::OnWaveformRedraw(WPARAM, LPARAM)
{
    m_waveformRedrawPending = false;
    CClientDC dc(this);
    DrawWaveform(&dc);
    return 0;
}

void CAudioDlg::DrawTime()
{
    if (!IsUiThread()) ++m_offThreadDraws;
    ++m_timeDraws;
    m_timeDisplay.Draw();
}

void CAudioDlg::DrawWaveform(CDC* dc)
{
    if (!IsUiThread()) ++m_offThreadDraws;
    ++m_waveformDraws;
    if (!m_recorder) {
        const RECT& r = m_waveformView.GetRect();
        if (r.right > r.left && r.bottom > r.top) dc->FillSolidRect(&r, CWaveformView::kBackground);
        return;
    }
    const std::vector<BYTE> history = m_recorder->GetHistory();
    m_waveformView.SetData(history.data(), static_cast<int>(history.size()));
    m_waveformView.Draw(dc);
    m_waveformView.SetData(nullptr, 0);
}

void CAudioDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawWaveform(&dc);
    DrawTime();
}

void CAudioDlg::OnDestroy()
{
    CScenePage::OnDestroy();
    StopRecording();
}
