#pragma once

// The program's initialisation file ("VLM.ini"): integers, strings and binary blobs by section
// and key, as the class library's profile calls keep them. Sections and keys are matched without
// regard to case. Every write goes to disk at once, through a temporary file renamed over the
// profile, unless a batch is open (CProfileBatch): then the writes made meanwhile go to disk
// together when the outermost batch ends.

#include "platform/WinTypes.h"

#include <mutex>
#include <string>
#include <vector>

class CProfile {
public:
    CProfile() = default;
    explicit CProfile(std::string path) { SetPath(std::move(path)); }

    // Names the file and reads it (a missing file is an empty profile).
    void SetPath(std::string path);
    const std::string& GetPath() const { return m_path; }

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {}) const;
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
    // Binary values are kept as two letters 'A'..'P' per byte, low nibble first.
    bool GetProfileBinary(const std::string& section, const std::string& key, std::vector<BYTE>& data) const;
    bool WriteProfileBinary(const std::string& section, const std::string& key, const void* data, std::size_t size);
    bool HasKey(const std::string& section, const std::string& key) const;
    bool DeleteKey(const std::string& section, const std::string& key);

    // Writes made until the matching EndBatch are kept and written as one; EndBatch of the
    // outermost batch writes them (false when that write failed).
    void BeginBatch();
    bool EndBatch();

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Entry* Find(const std::string& section, const std::string& key) const;
    bool Set(const std::string& section, const std::string& key, const std::string& value);
    void Read();
    bool Write() const;
    // Write now, or once the open batch ends.
    bool Store();

    mutable std::mutex m_mutex;
    std::string m_path;
    std::vector<Section> m_sections;
    int m_batches = 0;
    bool m_unwritten = false;
};

// A layout of many values saved at once (every bar's place and size) is one write of the file
// instead of one a value, each through a new file flushed to the disk.
class CProfileBatch {
public:
    explicit CProfileBatch(CProfile& profile) : m_profile(profile) { m_profile.BeginBatch(); }
    ~CProfileBatch() { m_profile.EndBatch(); }
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;

private:
    CProfile& m_profile;
};

// The most recently used files, newest first, kept under "Recent File List" as File1..FileN.
class CRecentFileList {
public:
    CRecentFileList(CProfile& profile, int size = 4, std::string section = "Recent File List",
                    std::string entryFormat = "File%d");

    void Add(const std::string& path);
    void Remove(int index);
    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    const std::string& operator[](int index) const { return m_files.at(static_cast<std::size_t>(index)); }
    void ReadList();
    void WriteList() const;

private:
    CProfile& m_profile;
    int m_size;
    std::string m_section;
    std::string m_entryFormat;
    std::vector<std::string> m_files;
};

// The application's profile: "VLM.ini" in the user folder unless SetPath names another.
CProfile& GetAppProfile();
