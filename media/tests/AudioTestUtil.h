#pragma once

// Helpers of the sound tests. Build machines have no sound card: the tests choose devices of a
// private ALSA configuration - the null device, a file sink that keeps what was played, and a
// file fed to the capture side as a microphone - and let ffmpeg make fixtures and judge output.

#include "platform/WaveDevice.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace audiotest {

inline std::string RunCommand(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0) out.append(chunk, n);
    return out;
}

inline std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The folder of the private ALSA configuration and its files, made once per test process.
class CAlsaDevices {
public:
    static CAlsaDevices& Get()
    {
        static CAlsaDevices devices;
        return devices;
    }
    // What the sink device was given, once the device that played into it is closed.
    std::string SinkPath() const { return m_folder + "/sink.raw"; }
    // What the microphone device gives: raw sample bytes.
    std::string MicPath() const { return m_folder + "/mic.raw"; }
    const std::string& Folder() const { return m_folder; }

    void UseNull() { SetWaveDeviceNames("vexnull", "vexnull"); }
    void UseSink()
    {
        std::filesystem::remove(SinkPath());
        SetWaveDeviceNames("vexsink", "vexnull");
    }
    void UseMic(const std::vector<BYTE>& bytes)
    {
        WriteBytes(MicPath(), bytes);
        SetWaveDeviceNames("vexnull", "vexmic");
    }

private:
    CAlsaDevices()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexaloom-alsa-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_folder = made;
        const std::string conf = m_folder + "/asound.conf";
        std::ofstream(conf) << "pcm.vexnull { type null }\n"
                            << "pcm.vexsink { type file slave.pcm \"null\" file \"" << SinkPath()
                            << "\" format \"raw\" }\n"
                            << "pcm.vexmic { type file slave.pcm \"null\" file \"/dev/null\" infile \""
                            << MicPath() << "\" format \"raw\" }\n";
        WriteBytes(MicPath(), {});
        // ALSA's own configuration first, for its plugin definitions; ours adds the devices.
        ::setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
    }
    ~CAlsaDevices()
    {
        SetWaveDeviceNames("", "");
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    std::string m_folder;
};

// A fixture made by ffmpeg's lavfi sources: source is the lavfi graph, options the output's.
inline bool MakeFixture(const std::string& path, const std::string& source, const std::string& options)
{
    const std::string command = "ffmpeg -v error -y -f lavfi -i \"" + source + "\" " + options + " \"" + path + "\" 2>&1";
    RunCommand(command);
    return std::filesystem::exists(path) && std::filesystem::file_size(path) > 44;
}

// ffprobe's view of the first stream and the format: codec_name, channels, sample_rate,
// bit_rate, duration ...
inline std::map<std::string, std::string> Probe(const std::string& path)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(RunCommand("ffprobe -v error -show_entries "
                                        "stream=codec_name,channels,sample_rate,bit_rate:format=duration "
                                        "-of default=nw=1 \"" + path + "\" 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && !fields.count(line.substr(0, eq))) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

}  // namespace audiotest
