/*
 * Keeps an ini file in memory as sections of entries and writes the whole of it back after a
 * change. SetPath loads the file through Read; the getters look entries up with Find, while the
 * writers change them and end in Store, which writes at once or marks the profile unwritten for
 * EndBatch. Public methods that touch the entries take m_mutex, and the private helpers rely on it
 * being held. The recent file list sits on top and reaches the disk only through the profile, in
 * ReadList and WriteList.
 */
#include "platform/Profile.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/FullPath.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace {

// The sizes are compared too, since strcasecmp stops at the first null character and would ignore
// whatever follows it.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string Trim(const std::string& s)
{
    // For " File1 " first is 1 and last is 5, so five characters are taken. Blank text has no
    // first character to keep and gives an empty string.
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

void CProfile::SetPath(std::string path)
{
    // The mutex is not recursive: a method that holds it must call the private helpers, as another
    // public method that locks would deadlock.
    std::lock_guard lock(m_mutex);
    // What an open batch kept belongs to the file it was written for.
    if (m_unwritten) Write();
    // Only the mark is cleared. m_batches stays as it is, so a batch still open goes on for the
    // new file.
    m_unwritten = false;
    m_path = std::move(path);
    Read();
}

// Loads m_path in place of the entries held. Names are merged without regard to case, so a
// repeated section continues the first one and a repeated key takes the last value. Comment lines,
// lines without '=' and lines before the first section are not kept, so the next Write leaves them
// out.
void CProfile::Read()
{
    m_sections.clear();
    std::ifstream in(m_path);
    if (!in) return;
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            const std::string name = t.substr(1, t.size() - 2);
            current = nullptr;
            for (auto& s : m_sections)
                if (SameName(s.name, name)) current = &s;
            if (!current) {
                m_sections.push_back({name, {}});
                // Taken after the push_back, which may move the sections and leave older pointers
                // dangling.
                current = &m_sections.back();
            }
            continue;
        }
        // The first '=' divides the line, so a value may itself contain one: "a=b=c" gives key "a"
        // and value "b=c".
        const auto eq = t.find('=');
        if (!current || eq == std::string::npos) continue;
        const std::string key = Trim(t.substr(0, eq));
        const std::string value = Trim(t.substr(eq + 1));
        bool replaced = false;
        for (auto& e : current->entries)
            if (SameName(e.key, key)) { e.value = value; replaced = true; }
        if (!replaced) current->entries.push_back({key, value});
    }
}

// Builds the whole text before touching the disk. A profile that was never given a path has
// nowhere to go and reports failure.
bool CProfile::Write() const
{
    if (m_path.empty()) return false;
    std::ostringstream out;
    for (const auto& s : m_sections) {
        out << '[' << s.name << "]\n";
        for (const auto& e : s.entries) out << e.key << '=' << e.value << '\n';
        out << '\n';
    }
    const std::string text = out.str();
    return WriteFileAtomically(m_path, text.data(), text.size());
}

// The pointer returned aims into m_sections, so it is good only while the lock is held and nothing
// is added or erased.
const CProfile::Entry* CProfile::Find(const std::string& section, const std::string& key) const
{
    for (const auto& s : m_sections) {
        if (!SameName(s.name, section)) continue;
        for (const auto& e : s.entries)
            if (SameName(e.key, key)) return &e;
    }
    return nullptr;
}

// Makes the section and the key when they are not there yet. The value is changed in memory even
// if the result is false, which tells only of the write.
bool CProfile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    Section* sec = nullptr;
    for (auto& s : m_sections)
        if (SameName(s.name, section)) sec = &s;
    if (!sec) {
        m_sections.push_back({section, {}});
        sec = &m_sections.back();
    }
    bool found = false;
    for (auto& e : sec->entries)
        if (SameName(e.key, key)) { e.value = value; found = true; }
    if (!found) sec->entries.push_back({key, value});
    return Store();
}

// Within a batch the answer is true before anything is written; a failure of that write shows up
// only in the outermost EndBatch.
bool CProfile::Store()
{
    if (m_batches > 0) {
        m_unwritten = true;
        return true;
    }
    return Write();
}

void CProfile::BeginBatch()
{
    std::lock_guard lock(m_mutex);
    ++m_batches;
}

bool CProfile::EndBatch()
{
    std::lock_guard lock(m_mutex);
    // The order of the tests matters, as the middle one does the counting. With two batches open
    // the first call lowers 2 to 1 and returns; the second reaches 0 and goes on to write, if
    // something was stored meanwhile. A call with no batch open leaves the count at 0.
    if (m_batches == 0 || --m_batches > 0 || !m_unwritten) return true;
    m_unwritten = false;
    return Write();
}

int CProfile::GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const
{
    std::lock_guard lock(m_mutex);
    const Entry* e = Find(section, key);
    if (!e || e->value.empty()) return defaultValue;
    char* end = nullptr;
    const long v = std::strtol(e->value.c_str(), &end, 10);
    // strtol leaves end at the start when it finds no number, so "abc" gives the default, while
    // "12px" gives 12.
    return end == e->value.c_str() ? defaultValue : static_cast<int>(v);
}

bool CProfile::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    std::lock_guard lock(m_mutex);
    return Set(section, key, std::to_string(value));
}

std::string CProfile::GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const
{
    std::lock_guard lock(m_mutex);
    const Entry* e = Find(section, key);
    return e ? e->value : defaultValue;
}

bool CProfile::WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    // A value is one line of the file.
    std::string v = value;
    // A line break inside the value would make Read take the rest for a line of its own.
    for (char& c : v)
        if (c == '\n' || c == '\r') c = ' ';
    return Set(section, key, v);
}

// Decodes into a separate vector, so data is left untouched when the key is absent, the length is
// odd or a letter is out of range. An empty value succeeds with no bytes.
bool CProfile::GetProfileBinary(const std::string& section, const std::string& key, std::vector<BYTE>& data) const
{
    std::lock_guard lock(m_mutex);
    const Entry* e = Find(section, key);
    if (!e || e->value.size() % 2 != 0) return false;
    std::vector<BYTE> out(e->value.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int lo = e->value[2 * i] - 'A';
        const int hi = e->value[2 * i + 1] - 'A';
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15) return false;
        // "MD" gives lo 12 and hi 3, so 12 | (3 << 4) is 0x3C.
        out[i] = static_cast<BYTE>(lo | (hi << 4));
    }
    data = std::move(out);
    return true;
}

bool CProfile::WriteProfileBinary(const std::string& section, const std::string& key, const void* data, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    const auto* p = static_cast<const BYTE*>(data);
    std::string v(size * 2, 'A');
    for (std::size_t i = 0; i < size; ++i) {
        // The reverse of GetProfileBinary: 0x3C has low nibble 12 and high nibble 3, giving 'M'
        // then 'D'.
        v[2 * i] = static_cast<char>('A' + (p[i] & 0x0F));
        v[2 * i + 1] = static_cast<char>('A' + (p[i] >> 4));
    }
    return Set(section, key, v);
}

bool CProfile::HasKey(const std::string& section, const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    return Find(section, key) != nullptr;
}

bool CProfile::DeleteKey(const std::string& section, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    for (auto& s : m_sections) {
        if (!SameName(s.name, section)) continue;
        // A section emptied this way stays, and is still written as a bare heading.
        std::erase_if(s.entries, [&](const Entry& e) { return SameName(e.key, key); });
    }
    return Store();
}

CRecentFileList::CRecentFileList(CProfile& profile, int size, std::string section, std::string entryFormat)
    : m_profile(profile), m_size(size), m_section(std::move(section)), m_entryFormat(std::move(entryFormat))
{
}

void CRecentFileList::Add(const std::string& named)
{
    if (named.empty()) return;
    // One entry per file, however it was named.
    const std::string path = AfxFullPath(named);
    // An entry already listed is taken out first, so adding it again moves it to the front. Paths
    // are compared exactly, case included.
    std::erase(m_files, path);
    m_files.insert(m_files.begin(), path);
    if (static_cast<int>(m_files.size()) > m_size) m_files.resize(static_cast<std::size_t>(m_size));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount()) m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList()
{
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, m_entryFormat.c_str(), i);
        const std::string v = m_profile.GetProfileString(m_section, key);
        // Gaps close up: with only File1 and File3 present they become entries 0 and 1.
        if (!v.empty()) m_files.push_back(v);
    }
}

// Keys count from 1 and entries from 0, so File1 holds m_files[0]. Each key is stored separately,
// so a CProfileBatch around the call turns these into one write.
void CRecentFileList::WriteList() const
{
    for (int i = 1; i <= m_size; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, m_entryFormat.c_str(), i);
        const bool has = i <= GetCount();
        // Keys beyond the list are removed so that ReadList does not bring old files back. HasKey
        // is asked first because DeleteKey stores the profile even when it erases nothing.
        if (has)
            m_profile.WriteProfileString(m_section, key, m_files[static_cast<std::size_t>(i - 1)]);
        else if (m_profile.HasKey(m_section, key))
            m_profile.DeleteKey(m_section, key);
    }
}

CProfile& GetAppProfile()
{
    // Made, and the file read, at the first call; later calls share the same object.
    static CProfile profile(GetUserFolder() + "/VLM.ini");
    return profile;
}
