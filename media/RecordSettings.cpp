/*
 * Keeps the recording parameters in a fixed little-endian record and measures sound against them
 * for silence detection. Load and Save must agree on the offset and width of every field. The
 * setters keep the byte rate current, while GetFormat also renews the block align, so a format to
 * record with should come from there. GetRecordSettings makes the shared record that IsBelowLevel
 * and IsSilenceTooLong consult; the other helpers work only on their arguments.
 */
#include "media/RecordSettings.h"

#include "platform/AtomicFile.h"
#include "platform/ExitRecords.h"
#include "platform/Folders.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Reads n bytes, lowest first, with n at most 4. The caller makes sure that at + n lies within b.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// The inverse of Le: 44100 in 4 bytes is appended as 44 AC 00 00 in hexadecimal.
void Put(std::vector<unsigned char>& b, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

CRecordSettings::CRecordSettings()
{
    SetDefaults();
}

CRecordSettings::~CRecordSettings()
{
    SaveBack();
}

void CRecordSettings::SetDefaults()
{
    m_format.wFormatTag = WAVE_FORMAT_PCM;
    m_format.nChannels = 2;
    m_format.nSamplesPerSec = 44100;
    // This and the block align do not match 16-bit stereo; GetFormat replaces them with 176400 and
    // 4.
    m_format.nAvgBytesPerSec = 44100;
    m_format.nBlockAlign = 1;
    m_format.wBitsPerSample = 16;
    m_format.cbSize = 18;
    m_mp3Index = 4;
    m_autoStop = 1;
    m_levelThreshold = 500;
    m_reserved = 1;
    m_stopMode = 0;
    // Neither silence limit is in the file, so both are 5 after every Load.
    m_silenceLimit = 5;
    m_secondSilenceLimit = 5;
}

void CRecordSettings::Load(const std::string& path)
{
    SetDefaults();
    // Kept before the file is opened, so that SaveBack can create a file that was missing.
    m_path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::vector<unsigned char> b;
    b.resize(kFileSize);
    in.read(reinterpret_cast<char*>(b.data()), kFileSize);
    if (in.gcount() != kFileSize) return;  // a short file: every default stays

    // A value outside what the recorder and the tables can take would divide by zero or read
    // past a table: it keeps its default.
    const WORD tag = static_cast<WORD>(Le(b, 0, 2));
    const WORD channels = static_cast<WORD>(Le(b, 2, 2));
    const DWORD rate = Le(b, 4, 4);
    const WORD bits = static_cast<WORD>(Le(b, 14, 2));
    if (tag == WAVE_FORMAT_PCM) m_format.wFormatTag = tag;
    if (channels == 1 || channels == 2) m_format.nChannels = channels;
    // The lower bound matters to GetFormat, which divides by the rate.
    if (rate >= 1 && rate <= 192000) m_format.nSamplesPerSec = rate;
    // Taken unchecked, as is the block align, because GetFormat computes both anew.
    m_format.nAvgBytesPerSec = Le(b, 8, 4);
    m_format.nBlockAlign = static_cast<WORD>(Le(b, 12, 2));
    if (bits == 8 || bits == 16) m_format.wBitsPerSample = bits;
    m_format.cbSize = static_cast<WORD>(Le(b, 16, 2));
    m_levelThreshold = static_cast<std::int32_t>(Le(b, 18, 4));
    m_reserved = static_cast<std::int32_t>(Le(b, 22, 4));
    m_stopMode = static_cast<std::int32_t>(Le(b, 26, 4));
    m_autoStop = static_cast<std::int32_t>(Le(b, 30, 4));
    const std::int32_t mp3 = static_cast<std::int32_t>(Le(b, 34, 4));
    // GetMp3Bitrate indexes its table with this value without a check.
    if (mp3 >= 0 && mp3 < kMp3BitrateCount) m_mp3Index = mp3;
}

// The format takes 18 bytes and the five integers 20, which makes kFileSize. If a width or the
// order changes, the offsets in Load must change with it; a shorter file would be ignored there.
bool CRecordSettings::Save(const std::string& path) const
{
    std::vector<unsigned char> b;
    Put(b, m_format.wFormatTag, 2);
    Put(b, m_format.nChannels, 2);
    Put(b, m_format.nSamplesPerSec, 4);
    Put(b, m_format.nAvgBytesPerSec, 4);
    Put(b, m_format.nBlockAlign, 2);
    Put(b, m_format.wBitsPerSample, 2);
    Put(b, m_format.cbSize, 2);
    Put(b, static_cast<std::uint32_t>(m_levelThreshold), 4);
    Put(b, static_cast<std::uint32_t>(m_reserved), 4);
    Put(b, static_cast<std::uint32_t>(m_stopMode), 4);
    Put(b, static_cast<std::uint32_t>(m_autoStop), 4);
    Put(b, static_cast<std::uint32_t>(m_mp3Index), 4);
    return WriteFileAtomically(path, b.data(), b.size());
}

void CRecordSettings::UpdateBytesPerSecond()
{
    m_format.nAvgBytesPerSec = m_format.wBitsPerSample * m_format.nSamplesPerSec * m_format.nChannels / 8;
}

const WAVEFORMATEX& CRecordSettings::GetFormat()
{
    UpdateBytesPerSecond();
    // Exact, because the byte rate was just made a multiple of the sample rate: 176400 / 44100 =
    // 4.
    m_format.nBlockAlign = static_cast<WORD>(m_format.nAvgBytesPerSec / m_format.nSamplesPerSec);
    return m_format;
}

void CRecordSettings::SetChannelIndex(int index)
{
    m_format.nChannels = static_cast<WORD>(index == 0 ? 1 : 2);
    UpdateBytesPerSecond();
}

void CRecordSettings::SetBitsIndex(int index)
{
    m_format.wBitsPerSample = static_cast<WORD>(index == 1 ? 16 : 8);
    UpdateBytesPerSecond();
}

// A rate that is not in kRates, which Load and SetRate both accept, is reported as index 0, but
// the rate itself stays.
int CRecordSettings::GetRateIndex() const
{
    for (int i = 0; i < kRateCount; ++i)
        if (static_cast<DWORD>(kRates[i]) == m_format.nSamplesPerSec) return i;
    return 0;
}

void CRecordSettings::SetRate(int rate)
{
    if (rate < 1 || rate > 192000) return;
    m_format.nSamplesPerSec = static_cast<DWORD>(rate);
    UpdateBytesPerSecond();
}

int CRecordSettings::GetStopMode()
{
    // Load takes the stop mode unchecked; a negative one is corrected here, and the next save
    // stores the 0.
    if (m_stopMode < 0) m_stopMode = 0;
    return m_stopMode;
}

CRecordSettings& GetRecordSettings()
{
    // Written when the program ends, and again when the object goes at a plain process exit.
    static const std::unique_ptr<CRecordSettings> settings = [] {
        auto made = std::make_unique<CRecordSettings>();
        made->Load(GetDataFolder() + "Record Setup.sys");
        // The callback holds a bare pointer, so it must run before the static owner is destroyed.
        AddExitRecord([record = made.get()] { record->SaveBack(); });
        return made;
    }();
    return *settings;
}

int MeanSampleLevel(const void* samples, int byteCount)
{
    // An odd last byte is dropped.
    const int count = byteCount / 2;
    if (!samples || count <= 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(samples);
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
        const auto sample = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        // Widening to int first lets -32768 become 32768 without overflow.
        sum += std::abs(static_cast<int>(sample));
    }
    return static_cast<int>(sum / count);
}

int MeanSampleLevel(const WAVEFORMATEX& format, const void* samples, int byteCount)
{
    if (format.wBitsPerSample != 8) return MeanSampleLevel(samples, byteCount);
    if (!samples || byteCount <= 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(samples);
    long long sum = 0;
    for (int i = 0; i < byteCount; ++i) sum += std::abs(static_cast<int>(bytes[i]) - 128);
    // Scaling before dividing keeps the fraction of the mean. Bytes 138 and 118 are each 10 from
    // the centre and give 2560.
    return static_cast<int>(sum * 256 / byteCount);
}

int BytesToSeconds(const WAVEFORMATEX& format, long long byteCount)
{
    if (format.nSamplesPerSec == 0 || format.nChannels == 0) return 0;
    // One second of 16-bit stereo at 44100 is 176400 bytes: 4 after the rate, 2 after the
    // channels, 1 after the sample size.
    long long seconds = byteCount / format.nSamplesPerSec / format.nChannels;
    if (format.wBitsPerSample == 16) seconds /= 2;
    return static_cast<int>(seconds);
}

// The threshold picks a point in a band 40 wide that shifts slightly with the volume. At volume 10
// and threshold 500, f is 0.499 and the limit is 349, so 348 is below and 349 is not. Thresholds
// from 1001 up give the top of the band.
bool IsBelowLevel(int level, int volume)
{
    const float d = static_cast<float>(volume - 10) * 0.023655094f;
    const float low = d + 330.0f;
    const float high = d + 370.0f;
    float f = static_cast<float>(GetRecordSettings().GetLevelThreshold() - 1) * 0.001f;
    if (f > 1.0f) f = 1.0f;
    const int limit = static_cast<int>(low + (high - low) * f);
    return level < limit;
}

bool IsSilenceTooLong(const WAVEFORMATEX& format, long long byteCount)
{
    CRecordSettings& settings = GetRecordSettings();
    const int limit = settings.GetStopMode() == 0 ? settings.GetSilenceLimit() : settings.GetSecondSilenceLimit();
    // Whole seconds are compared, so a limit of 5 is passed only once 6 full seconds have gone by.
    return BytesToSeconds(format, byteCount) > limit;
}
