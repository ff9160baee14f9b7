// The recording settings: defaults, the derived format, the tables, the silence helpers and the
// 38-byte settings file, with out-of-range fields falling back to their defaults.

#include "media/RecordSettings.h"
#include "media/tests/AudioTestUtil.h"
#include "platform/Folders.h"
#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using audiotest::ReadBytes;
using audiotest::WriteBytes;

TEST(RecordSettings, DefaultsAndDerivedFormat)
{
    CTestFolder folder;
    CRecordSettings settings;
    // No such file exists, so the values checked below are the built-in defaults.
    settings.Load(folder.File("missing.sys"));
    // A record is saved when destroyed; clearing the path first detaches it from the file.
    settings.SetSavePath({});
    const WAVEFORMATEX& format = settings.GetFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    // 44100 samples of 2 channels and 2 bytes each: 44100 * 4 = 176400, with 4 bytes to a block.
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(settings.GetMp3Bitrate(), 40);
    EXPECT_EQ(settings.GetChannelIndex(), 1);
    EXPECT_TRUE(settings.Is16Bit());

    settings.SetBitsIndex(0);
    settings.SetRate(22050);
    settings.SetChannelIndex(0);
    // The derived fields must follow the setters: 8-bit mono is one byte per sample, so the byte
    // rate equals the sample rate.
    EXPECT_EQ(settings.GetFormat().nAvgBytesPerSec, 22050u);
    EXPECT_EQ(settings.GetFormat().nBlockAlign, 1);
    EXPECT_EQ(settings.GetRateIndex(), 2);
    settings.SetRate(48000);
    EXPECT_EQ(settings.GetRateIndex(), 0) << "a rate outside the table shows as the first entry";
}

TEST(RecordSettings, SilenceHelpers)
{
    CTestFolder folder;  // the process's record loads its defaults from here
    // Pins the edge for level 10: 348 still counts as below, 349 no longer does.
    EXPECT_TRUE(IsBelowLevel(348, 10));
    EXPECT_FALSE(IsBelowLevel(349, 10));

    WAVEFORMATEX stereo16;
    stereo16.nChannels = 2;
    stereo16.nSamplesPerSec = 44100;
    stereo16.wBitsPerSample = 16;
    // At 176400 bytes a second, 882000 bytes are 5 seconds and 1058400 are 6. With the default
    // settings the limit lies between them.
    EXPECT_EQ(BytesToSeconds(stereo16, 882000), 5);
    EXPECT_FALSE(IsSilenceTooLong(stereo16, 882000));
    EXPECT_TRUE(IsSilenceTooLong(stereo16, 1058400));
    WAVEFORMATEX broken;  // no channels, no rate: no division by zero
    EXPECT_EQ(BytesToSeconds(broken, 1000), 0);

    const BYTE samples[] = {0x00, 0x80, 0x10, 0x00, 0xF0, 0xFF, 0x00, 0x00};  // -32768, 16, -16, 0
    // The mean is taken over absolute values, 32800 / 4 = 8200. The sample -32768 is there because
    // its absolute value does not fit in 16 bits.
    EXPECT_EQ(MeanSampleLevel(samples, 8), (32768 + 16 + 16) / 4);
}

TEST(RecordSettings, FileRoundTripAndRanges)
{
    CTestFolder folder;
    const std::string path = folder.File("Record Setup.sys");
    {
        // The inner block matters: the file is written by the destructor, so the record has to be
        // gone before the bytes are read.
        CRecordSettings settings;
        settings.Load(path);
        settings.SetChannelIndex(0);
        settings.SetRate(22050);
        settings.SetBitsIndex(0);
        settings.m_autoStop = 0;
    }  // saved when destroyed
    const std::vector<BYTE> bytes = ReadBytes(path);
    // An 18-byte wave format followed by five 4-byte fields at offsets 18, 22, 26, 30 and 34.
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 1);                       // tag
    EXPECT_EQ(bytes[2] | (bytes[3] << 8), 1);                       // channels
    EXPECT_EQ(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16), 22050);  // rate
    EXPECT_EQ(bytes[14], 8);                                        // bits
    EXPECT_EQ(bytes[16], 18);                                       // extra size
    EXPECT_EQ(bytes[18] | (bytes[19] << 8), 500);                   // level threshold
    EXPECT_EQ(bytes[22], 1);                                        // reserved
    EXPECT_EQ(bytes[26], 0);                                        // stop mode
    EXPECT_EQ(bytes[30], 0);                                        // auto-stop
    EXPECT_EQ(bytes[34], 4);                                        // MP3 index
    {
        CRecordSettings again;
        again.Load(path);
        again.SetSavePath({});
        EXPECT_EQ(again.GetChannelIndex(), 0);
        EXPECT_EQ(again.GetFormat().nSamplesPerSec, 22050u);
        EXPECT_FALSE(again.Is16Bit());
        EXPECT_EQ(again.m_autoStop, 0);
        EXPECT_EQ(again.GetMp3Bitrate(), 40);
    }

    // Overwrites size bytes at offset with value, low byte first. The offsets are those checked
    // above, so a change of the file layout must be made in both places.
    struct Case {
        const char* name;
        std::size_t offset;
        int size;
        std::uint32_t value;
    };
    const Case cases[] = {{"rate 0", 4, 4, 0}, {"channels 0", 2, 2, 0}, {"MP3 index 20", 34, 4, 20},
                          {"bits 12", 14, 2, 12}, {"tag 3", 0, 2, 3}, {"MP3 index -1", 34, 4, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        // Starts again from the good file each time, so a single field is wrong per case.
        std::vector<BYTE> edited = bytes;
        for (int i = 0; i < c.size; ++i) edited[c.offset + static_cast<std::size_t>(i)] = static_cast<BYTE>(c.value >> (8 * i));
        WriteBytes(path, edited);
        CRecordSettings settings;
        settings.Load(path);
        settings.SetSavePath({});
        const WAVEFORMATEX& format = settings.GetFormat();  // divides by the rate
        EXPECT_GT(format.nSamplesPerSec, 0u) << c.name;
        EXPECT_GE(format.nChannels, 1) << c.name;
        EXPECT_TRUE(format.wBitsPerSample == 8 || format.wBitsPerSample == 16) << c.name;
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM) << c.name;
        EXPECT_GE(settings.GetMp3Bitrate(), 8) << c.name;
        // The saved file has one channel, so 2 can only be the default and not a leftover of the
        // stored value.
        if (c.offset == 2) {
            EXPECT_EQ(format.nChannels, 2);
        }
        if (c.offset == 34) {
            EXPECT_EQ(settings.GetMp3Bitrate(), 40);
        }
        // Only the spoiled field falls back: the rate returns to 44100 when it was the one edited,
        // and otherwise keeps the saved 22050.
        EXPECT_EQ(settings.GetFormat().nSamplesPerSec, c.offset == 4 ? 44100u : 22050u) << c.name;
    }

    // A short file leaves every default.
    WriteBytes(path, std::vector<BYTE>(bytes.begin(), bytes.begin() + 20));
    CRecordSettings shortFile;
    shortFile.Load(path);
    shortFile.SetSavePath({});
    // The 20 bytes still hold the complete wave format with its 22050 mono 8-bit values, yet the
    // defaults are expected: a file of the wrong length is not used in part.
    EXPECT_EQ(shortFile.GetFormat().nSamplesPerSec, 44100u);
    EXPECT_EQ(shortFile.GetChannelIndex(), 1);
    EXPECT_TRUE(shortFile.Is16Bit());
}

// The process's record is saved when the process ends: a child run of this very test changes
// the rate and exits; the file it leaves in the data folder holds the new rate.
TEST(RecordSettings, SavedWhenTheProcessEnds)
{
    // Parent and child run the same body, and this variable tells them apart. Without the early
    // return the child would start a child of its own.
    if (const char* folder = std::getenv("VEXALOOM_RECORD_SETTINGS_CHILD")) {
        // Has to come before the first GetRecordSettings call, because the process's record takes
        // its file from the data folder. The folder must also exist by the time of the save.
        SetFolderOverride(folder);
        std::filesystem::create_directories(GetDataFolder());
        GetRecordSettings().SetRate(11025);
        return;  // saved on the way out
    }
    CTestFolder folder;
    // /proc/self/exe starts this same test program again, and the filter limits it to this one
    // test.
    const pid_t child = child_process::Spawn(
        {"/proc/self/exe", "--gtest_filter=RecordSettings.SavedWhenTheProcessEnds"},
        {"VEXALOOM_RECORD_SETTINGS_CHILD=" + folder.Path()}, folder.File("out.txt"), folder.File("err.txt"));
    ASSERT_GT(child, 0);
    // The save happens while the child is ending, so the file may be read only after a clean exit
    // has been seen.
    ASSERT_EQ(child_process::WaitFor(child, 60000), 0);
    CRecordSettings saved;
    // GetDataFolder must give the parent the same folder as the child, which received
    // folder.Path() as its override.
    saved.Load(GetDataFolder() + "Record Setup.sys");
    saved.SetSavePath({});
    EXPECT_EQ(saved.GetFormat().nSamplesPerSec, 11025u);
    EXPECT_EQ(audiotest::ReadBytes(GetDataFolder() + "Record Setup.sys").size(), 38u);
}
