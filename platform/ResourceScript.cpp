/*
 * Turns resource-script text into menu, dialog, accelerator, toolbar and string templates, held in
 * one process-wide store and found by numeric id. Load runs a tokenizer over the text; ParseInto
 * picks a parser by the keyword after the id, and numeric fields go through Expr, which resolves
 * names with LookupSymbol. The tokenizer itself records #define lines in the store as it passes
 * them, so a name must be defined above its first use. The first Find or DialogIds call loads the
 * embedded scripts, under the store's lock. An entry whose id is already present replaces the
 * earlier one.
 */
#include "platform/ResourceScript.h"

#include "platform/ControlStyles.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

// The scripts of resources/ui/, compiled in by the build (a null-terminated list).
extern const char* const* VexaloomEmbeddedResourceScripts();

namespace {

// Entries are replaced but not erased, and std::map nodes stay put, so the pointers the Find
// functions hand out remain valid while more scripts load.
struct Store {
    // Recursive because a Find function holds it while EnsureEmbedded calls Load, which locks it
    // again; a plain mutex would deadlock there.
    std::recursive_mutex lock;
    bool embeddedLoaded = false;
    std::map<UINT, std::vector<MenuTemplateItem>> menus;
    std::map<UINT, DialogTemplate> dialogs;
    std::map<UINT, std::vector<ACCEL>> accelerators;
    std::map<UINT, std::string> strings;
    std::map<UINT, ToolBarTemplate> toolbars;
    // Kept across scripts, so one loaded later can use names defined in an earlier one.
    std::map<std::string, long> defines;
};

Store& S()
{
    static Store s;
    return s;
}

void EnsureEmbedded();

const std::map<std::string, long>& KnownSymbols()
{
    // SYM turns its argument into text before macro expansion, so SYM(IDOK) pairs the key IDOK
    // with its value even where the name is itself a macro.
    static const std::map<std::string, long> symbols = {
#define SYM(x) {#x, static_cast<long>(x)}
        SYM(WS_OVERLAPPED), SYM(WS_POPUP), SYM(WS_CHILD), SYM(WS_MINIMIZE), SYM(WS_VISIBLE), SYM(WS_DISABLED),
        SYM(WS_CLIPSIBLINGS), SYM(WS_CLIPCHILDREN), SYM(WS_MAXIMIZE), SYM(WS_CAPTION), SYM(WS_BORDER),
        SYM(WS_DLGFRAME), SYM(WS_VSCROLL), SYM(WS_HSCROLL), SYM(WS_SYSMENU), SYM(WS_THICKFRAME), SYM(WS_GROUP),
        SYM(WS_TABSTOP), SYM(WS_MINIMIZEBOX), SYM(WS_MAXIMIZEBOX), SYM(WS_OVERLAPPEDWINDOW),
        SYM(WS_EX_DLGMODALFRAME), SYM(WS_EX_TOPMOST), SYM(WS_EX_ACCEPTFILES), SYM(WS_EX_TRANSPARENT),
        SYM(WS_EX_TOOLWINDOW), SYM(WS_EX_WINDOWEDGE), SYM(WS_EX_CLIENTEDGE), SYM(WS_EX_STATICEDGE),
        SYM(DS_ABSALIGN), SYM(DS_SYSMODAL), SYM(DS_LOCALEDIT), SYM(DS_SETFONT), SYM(DS_MODALFRAME),
        SYM(DS_NOIDLEMSG), SYM(DS_SETFOREGROUND), SYM(DS_3DLOOK), SYM(DS_FIXEDSYS), SYM(DS_NOFAILCREATE),
        SYM(DS_CONTROL), SYM(DS_CENTER), SYM(DS_CENTERMOUSE), SYM(DS_CONTEXTHELP), SYM(DS_SHELLFONT),
        SYM(BS_PUSHBUTTON), SYM(BS_DEFPUSHBUTTON), SYM(BS_CHECKBOX), SYM(BS_AUTOCHECKBOX), SYM(BS_RADIOBUTTON),
        SYM(BS_3STATE), SYM(BS_AUTO3STATE), SYM(BS_GROUPBOX), SYM(BS_AUTORADIOBUTTON), SYM(BS_OWNERDRAW),
        SYM(BS_LEFTTEXT), SYM(BS_ICON), SYM(BS_BITMAP), SYM(BS_LEFT), SYM(BS_RIGHT), SYM(BS_CENTER), SYM(BS_TOP),
        SYM(BS_BOTTOM), SYM(BS_VCENTER), SYM(BS_PUSHLIKE), SYM(BS_MULTILINE), SYM(BS_NOTIFY), SYM(BS_FLAT),
        SYM(ES_LEFT), SYM(ES_CENTER), SYM(ES_RIGHT), SYM(ES_MULTILINE), SYM(ES_UPPERCASE), SYM(ES_LOWERCASE),
        SYM(ES_PASSWORD), SYM(ES_AUTOVSCROLL), SYM(ES_AUTOHSCROLL), SYM(ES_NOHIDESEL), SYM(ES_READONLY),
        SYM(ES_WANTRETURN), SYM(ES_NUMBER), SYM(ES_OEMCONVERT),
        SYM(SS_LEFT), SYM(SS_CENTER), SYM(SS_RIGHT), SYM(SS_ICON), SYM(SS_BLACKRECT), SYM(SS_GRAYRECT),
        SYM(SS_WHITERECT), SYM(SS_BLACKFRAME), SYM(SS_GRAYFRAME), SYM(SS_WHITEFRAME), SYM(SS_SIMPLE),
        SYM(SS_LEFTNOWORDWRAP), SYM(SS_OWNERDRAW), SYM(SS_BITMAP), SYM(SS_ETCHEDHORZ), SYM(SS_ETCHEDVERT),
        SYM(SS_ETCHEDFRAME), SYM(SS_NOTIFY), SYM(SS_CENTERIMAGE), SYM(SS_SUNKEN), SYM(SS_NOPREFIX),
        SYM(CBS_SIMPLE), SYM(CBS_DROPDOWN), SYM(CBS_DROPDOWNLIST), SYM(CBS_OWNERDRAWFIXED),
        SYM(CBS_OWNERDRAWVARIABLE), SYM(CBS_AUTOHSCROLL), SYM(CBS_SORT), SYM(CBS_HASSTRINGS),
        SYM(CBS_NOINTEGRALHEIGHT),
        SYM(LBS_NOTIFY), SYM(LBS_SORT), SYM(LBS_NOREDRAW), SYM(LBS_MULTIPLESEL), SYM(LBS_OWNERDRAWFIXED),
        SYM(LBS_OWNERDRAWVARIABLE), SYM(LBS_HASSTRINGS), SYM(LBS_USETABSTOPS), SYM(LBS_NOINTEGRALHEIGHT),
        SYM(LBS_EXTENDEDSEL), SYM(LBS_NOSEL), SYM(LBS_STANDARD),
        SYM(SBS_HORZ), SYM(SBS_VERT),
        SYM(TBS_AUTOTICKS), SYM(TBS_VERT), SYM(TBS_HORZ), SYM(TBS_TOP), SYM(TBS_BOTTOM), SYM(TBS_LEFT),
        SYM(TBS_RIGHT), SYM(TBS_BOTH), SYM(TBS_NOTICKS), SYM(TBS_ENABLESELRANGE), SYM(TBS_FIXEDLENGTH),
        SYM(TBS_NOTHUMB), SYM(TBS_TOOLTIPS),
        SYM(UDS_WRAP), SYM(UDS_SETBUDDYINT), SYM(UDS_ALIGNRIGHT), SYM(UDS_ALIGNLEFT), SYM(UDS_AUTOBUDDY),
        SYM(UDS_ARROWKEYS), SYM(UDS_HORZ), SYM(UDS_NOTHOUSANDS),
        SYM(PBS_SMOOTH), SYM(PBS_VERTICAL),
        SYM(TCS_TABS), SYM(TCS_BUTTONS), SYM(TCS_MULTILINE), SYM(TCS_BOTTOM),
        SYM(TVS_HASBUTTONS), SYM(TVS_HASLINES), SYM(TVS_LINESATROOT), SYM(TVS_EDITLABELS),
        SYM(TVS_SHOWSELALWAYS), SYM(TVS_CHECKBOXES), SYM(TVS_TRACKSELECT), SYM(TVS_FULLROWSELECT),
        SYM(LVS_ICON), SYM(LVS_REPORT), SYM(LVS_SMALLICON), SYM(LVS_LIST), SYM(LVS_SINGLESEL),
        SYM(LVS_SHOWSELALWAYS), SYM(LVS_SORTASCENDING), SYM(LVS_NOCOLUMNHEADER), SYM(LVS_AUTOARRANGE),
        SYM(LVS_EDITLABELS),
        SYM(IDOK), SYM(IDCANCEL), SYM(IDABORT), SYM(IDRETRY), SYM(IDIGNORE), SYM(IDYES), SYM(IDNO),
        SYM(IDC_STATIC), SYM(WM_USER), SYM(WM_APP),
        SYM(VK_BACK), SYM(VK_TAB), SYM(VK_RETURN), SYM(VK_ESCAPE), SYM(VK_SPACE), SYM(VK_PRIOR), SYM(VK_NEXT),
        SYM(VK_END), SYM(VK_HOME), SYM(VK_LEFT), SYM(VK_UP), SYM(VK_RIGHT), SYM(VK_DOWN), SYM(VK_INSERT),
        SYM(VK_DELETE), SYM(VK_F1), SYM(VK_F2), SYM(VK_F3), SYM(VK_F4), SYM(VK_F5), SYM(VK_F6), SYM(VK_F7),
        SYM(VK_F8), SYM(VK_F9), SYM(VK_F10), SYM(VK_F11), SYM(VK_F12), SYM(VK_ADD), SYM(VK_SUBTRACT),
#undef SYM
    };
    return symbols;
}

// ---- the tokenizer ---------------------------------------------------------------------------

struct Token {
    enum Kind { End, Word, Number, String, Punct } kind = End;
    std::string text;
    long number = 0;
    int line = 0;
};

// Holds one token of lookahead: the parsers decide on Peek and consume with Next. It keeps only a
// view, so the text must outlive it. The constructor already reads the first token, and with it
// any #define lines above that token.
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) { Advance(); }
    const Token& Peek() const { return m_token; }
    Token Next()
    {
        Token t = std::move(m_token);
        Advance();
        return t;
    }
    // Gives the line of the token not yet consumed. Load catches the exception and turns it into
    // its false result and error text.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error("line " + std::to_string(m_token.line) + ": " + what);
    }
    // w must be upper case, since only the script's side is folded: begin and Begin both match
    // BEGIN. A quoted string does not match, as its kind is String.
    bool IsWord(const char* w) const
    {
        if (m_token.kind != Token::Word) return false;
        // Asked for every keyword of every statement of the script at each start-up: compared in
        // place rather than through upper-cased copies.
        const std::string& a = m_token.text;
        const std::size_t n = std::strlen(w);
        if (a.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(w[i])) return false;
        return true;
    }
    bool IsPunct(char c) const { return m_token.kind == Token::Punct && m_token.text[0] == c; }
    // Makes the comma optional between fields: 10, 20 and 10 20 read the same.
    void SkipComma()
    {
        if (IsPunct(',')) Advance();
    }
    bool AtLineStartAfter(int line) const { return m_token.line > line; }

private:
    // Skips blanks, comments and directives, then scans one token into m_token. The loop starts
    // over after each thing skipped, because any of them can follow another.
    void Advance()
    {
        m_token = Token{};
        for (;;) {
            while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
                if (m_text[m_pos] == '\n') ++m_line;
                ++m_pos;
            }
            if (m_text.compare(m_pos, 2, "//") == 0) {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
                continue;
            }
            if (m_text.compare(m_pos, 2, "/*") == 0) {
                const size_t end = m_text.find("*/", m_pos + 2);
                // Newlines inside the comment still count towards the line numbers. With no
                // closing mark, end is npos, which min cuts to the text's size, and the rest of
                // the text is skipped.
                for (size_t i = m_pos; i < std::min(end, m_text.size()); ++i)
                    if (m_text[i] == '\n') ++m_line;
                m_pos = end == std::string_view::npos ? m_text.size() : end + 2;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '#') {
                // "#define NAME value" names a number; other directives are ignored.
                size_t end = m_text.find('\n', m_pos);
                if (end == std::string_view::npos) end = m_text.size();
                // Splitting at blanks takes only the third word as the value, so a comment after
                // it is ignored. Conditional directives are skipped too, so the lines between #if
                // and #endif are read whatever the condition.
                std::istringstream line(std::string(m_text.substr(m_pos, end - m_pos)));
                std::string directive, name, value;
                line >> directive >> name >> value;
                if (directive == "#define" && !name.empty() && !value.empty()) {
                    char* stop = nullptr;
                    // Base 0 reads 0x10 as 16 and 010 as 8. Only a word that is a number to its
                    // end is recorded: 5 is, while 5L and (5) are not.
                    const long v = std::strtol(value.c_str(), &stop, 0);
                    if (stop && *stop == 0) S().defines[name] = v;
                }
                m_pos = end;
                continue;
            }
            break;
        }
        m_token.line = m_line;
        if (m_pos >= m_text.size()) return;
        const char c = m_text[m_pos];
        if (c == '"') {
            std::string s;
            ++m_pos;
            while (m_pos < m_text.size()) {
                const char d = m_text[m_pos++];
                if (d == '"') {
                    if (m_pos < m_text.size() && m_text[m_pos] == '"') { s += '"'; ++m_pos; continue; }
                    break;
                }
                if (d == '\\' && m_pos < m_text.size()) {
                    const char e = m_text[m_pos++];
                    s += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
                    continue;
                }
                if (d == '\n') ++m_line;
                s += d;
            }
            m_token.kind = Token::String;
            m_token.text = s;
            return;
        }
        // A minus directly before a digit belongs to the number, so -1 is one token; any other
        // minus is punctuation.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && m_pos + 1 < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos + 1])))) {
            size_t end = m_pos + 1;
            while (end < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[end]))) ++end;
            const std::string digits(m_text.substr(m_pos, end - m_pos));
            m_token.kind = Token::Number;
            // The scan took in letters for hexadecimal digits and suffixes; strtol stops at what
            // it cannot read, so 0x1F gives 31 and 100L gives 100.
            m_token.number = std::strtol(digits.c_str(), nullptr, 0);
            m_token.text = digits;
            m_pos = end;
            return;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = m_pos;
            while (end < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '_')) ++end;
            m_token.kind = Token::Word;
            m_token.text = std::string(m_text.substr(m_pos, end - m_pos));
            m_pos = end;
            return;
        }
        m_token.kind = Token::Punct;
        m_token.text = std::string(1, c);
        ++m_pos;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    Token m_token;
};

// Turns a missing name into a parse error, so a misspelt style stops the load instead of counting
// as zero.
long SymbolValue(Lexer& lex, const std::string& name)
{
    long v = 0;
    if (!CResourceScript::LookupSymbol(name, &v)) lex.Fail("unknown name " + name);
    return v;
}

// expr: term { ('|' | '+') term }, term: [NOT] (number | name | '(' expr ')'). NOT clears bits
// from the control's defaults, as in resource scripts.
long Expr(Lexer& lex, long* removed = nullptr)
{
    long value = 0;
    bool first = true;
    for (;;) {
        bool negate = false;
        if (lex.IsWord("NOT")) {
            lex.Next();
            negate = true;
        }
        long term = 0;
        const Token t = lex.Peek();
        if (t.kind == Token::Number) term = lex.Next().number;
        else if (t.kind == Token::Word) term = SymbolValue(lex, lex.Next().text);
        else if (lex.IsPunct('(')) {
            lex.Next();
            term = Expr(lex);
            if (!lex.IsPunct(')')) lex.Fail("')' expected");
            lex.Next();
        } else {
            lex.Fail("a number was expected");
        }
        // NOT clears bits collected so far and also reports them through removed, because the
        // caller's defaults are not visible here: NOT WS_VISIBLE alone returns 0 with WS_VISIBLE
        // in removed.
        if (negate) {
            if (removed) *removed |= term;
            value &= ~term;
        } else if (first) {
            value = term;
        } else {
            value |= term;
        }
        first = false;
        if (lex.IsPunct('|')) { lex.Next(); continue; }
        // The recursive call reads the whole rest as the right operand: in 100 + 2 + 1 it returns
        // 3, giving 103.
        if (lex.IsPunct('+')) { lex.Next(); value += Expr(lex); }
        return value;
    }
}

void ExpectBegin(Lexer& lex)
{
    if (lex.IsWord("BEGIN") || lex.IsPunct('{')) { lex.Next(); return; }
    lex.Fail("BEGIN expected");
}

// Consumes the closing mark when it finds one, so the while loops leave the lexer after the block.
// Running out of text throws, which keeps those loops from spinning on a script cut short.
bool AtEnd(Lexer& lex)
{
    if (lex.IsWord("END") || lex.IsPunct('}')) { lex.Next(); return true; }
    if (lex.Peek().kind == Token::End) lex.Fail("END expected");
    return false;
}

// Reads one BEGIN to END block, calling itself for each POPUP, so the returned tree nests as the
// script does. An empty block gives an empty list.
std::vector<MenuTemplateItem> MenuItems(Lexer& lex)
{
    std::vector<MenuTemplateItem> items;
    ExpectBegin(lex);
    while (!AtEnd(lex)) {
        MenuTemplateItem item;
        if (lex.IsWord("POPUP")) {
            lex.Next();
            if (lex.Peek().kind != Token::String) lex.Fail("popup text expected");
            item.text = lex.Next().text;
            item.flags = MF_POPUP;
            // A popup has no id. Commas and options are taken in any mix; the first other token
            // must open the popup's own block, which the call below checks.
            while (lex.IsPunct(',') || lex.IsWord("GRAYED") || lex.IsWord("INACTIVE")) {
                if (lex.IsWord("GRAYED")) item.flags |= MF_GRAYED;
                if (lex.IsWord("INACTIVE")) item.flags |= MF_DISABLED;
                lex.Next();
            }
            item.children = MenuItems(lex);
        } else if (lex.IsWord("MENUITEM")) {
            lex.Next();
            if (lex.IsWord("SEPARATOR")) {
                lex.Next();
                item.flags = MF_SEPARATOR;
            } else {
                if (lex.Peek().kind != Token::String) lex.Fail("item text expected");
                item.text = lex.Next().text;
                lex.SkipComma();
                item.id = static_cast<UINT>(Expr(lex));
                while (lex.IsPunct(',')) {
                    lex.Next();
                    if (lex.IsWord("CHECKED")) item.flags |= MF_CHECKED;
                    else if (lex.IsWord("GRAYED")) item.flags |= MF_GRAYED;
                    else if (lex.IsWord("INACTIVE")) item.flags |= MF_DISABLED;
                    else if (lex.IsWord("MENUBARBREAK")) item.flags |= MF_MENUBARBREAK;
                    else if (lex.IsWord("MENUBREAK")) item.flags |= MF_MENUBREAK;
                    else if (lex.IsWord("HELP")) {}
                    else lex.Fail("unknown menu item option");
                    lex.Next();
                }
            }
        } else {
            lex.Fail("POPUP or MENUITEM expected");
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<ACCEL> Accelerators(Lexer& lex)
{
    std::vector<ACCEL> table;
    ExpectBegin(lex);
    while (!AtEnd(lex)) {
        ACCEL a;
        bool ascii = true;
        const Token key = lex.Peek();
        std::string keyText;
        // The string is kept aside, because whether its letter is upper-cased depends on VIRTKEY,
        // which comes later in the entry.
        if (key.kind == Token::String) keyText = lex.Next().text;
        else a.key = static_cast<WORD>(Expr(lex));
        lex.SkipComma();
        a.cmd = static_cast<WORD>(Expr(lex));
        while (lex.IsPunct(',')) {
            lex.Next();
            if (lex.IsWord("VIRTKEY")) { a.fVirt |= FVIRTKEY; ascii = false; }
            else if (lex.IsWord("ASCII")) ascii = true;
            else if (lex.IsWord("CONTROL")) a.fVirt |= FCONTROL;
            else if (lex.IsWord("SHIFT")) a.fVirt |= FSHIFT;
            else if (lex.IsWord("ALT")) a.fVirt |= FALT;
            else if (lex.IsWord("NOINVERT")) a.fVirt |= FNOINVERT;
            else lex.Fail("unknown accelerator option");
            lex.Next();
        }
        if (!keyText.empty()) {
            // "^C" needs no options: it becomes virtual key C (67) with Control held.
            if (keyText.size() == 2 && keyText[0] == '^') {
                a.fVirt |= FCONTROL | FVIRTKEY;
                a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(keyText[1])));
            } else {
                a.key = static_cast<WORD>(static_cast<unsigned char>(keyText[0]));
                // Virtual-key codes of letters are the upper-case characters: "a" with VIRTKEY is
                // stored as 65, without it as the character 97.
                if (!ascii || (a.fVirt & FVIRTKEY)) a.key = static_cast<WORD>(std::toupper(a.key));
            }
        }
        (void)ascii;
        table.push_back(a);
    }
    return table;
}

struct ControlKind {
    const char* keyword;
    const char* className;
    DWORD defaults;
    // Whether a text field stands before the id, as in LTEXT "Name", 5; when false the id comes
    // first, as in EDITTEXT 5.
    bool hasText;
};

// Only looks: the keyword stays current for the caller to consume. Null means the word is no
// keyword of this table.
const ControlKind* FindControlKind(Lexer& lex)
{
    static const ControlKind kinds[] = {
        {"LTEXT", WC_STATIC, SS_LEFT | WS_GROUP, true},
        {"RTEXT", WC_STATIC, SS_RIGHT | WS_GROUP, true},
        {"CTEXT", WC_STATIC, SS_CENTER | WS_GROUP, true},
        {"ICON", WC_STATIC, SS_ICON, true},
        {"PUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true},
        {"DEFPUSHBUTTON", WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
        {"CHECKBOX", WC_BUTTON, BS_CHECKBOX | WS_TABSTOP, true},
        {"AUTOCHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true},
        {"STATE3", WC_BUTTON, BS_3STATE | WS_TABSTOP, true},
        {"AUTO3STATE", WC_BUTTON, BS_AUTO3STATE | WS_TABSTOP, true},
        {"RADIOBUTTON", WC_BUTTON, BS_RADIOBUTTON, true},
        {"AUTORADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON, true},
        {"GROUPBOX", WC_BUTTON, BS_GROUPBOX, true},
        {"EDITTEXT", WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
        {"COMBOBOX", WC_COMBOBOX, CBS_SIMPLE | WS_TABSTOP, false},
        {"LISTBOX", WC_LISTBOX, LBS_NOTIFY | WS_BORDER, false},
        {"SCROLLBAR", WC_SCROLLBAR, SBS_HORZ, false},
    };
    for (const ControlKind& k : kinds)
        if (lex.IsWord(k.keyword)) return &k;
    return nullptr;
}

DialogTemplate Dialog(Lexer& lex, UINT id)
{
    DialogTemplate d;
    d.id = id;
    // Holds unless a STYLE statement replaces it as a whole. CAPTION only adds WS_CAPTION to the
    // style standing at that moment, so a STYLE after it must name the bit to keep it.
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    d.x = static_cast<int>(Expr(lex));
    lex.SkipComma();
    d.y = static_cast<int>(Expr(lex));
    lex.SkipComma();
    d.cx = static_cast<int>(Expr(lex));
    lex.SkipComma();
    d.cy = static_cast<int>(Expr(lex));
    for (;;) {
        if (lex.IsWord("STYLE")) { lex.Next(); d.style = static_cast<DWORD>(Expr(lex)); }
        else if (lex.IsWord("EXSTYLE")) { lex.Next(); d.exStyle = static_cast<DWORD>(Expr(lex)); }
        else if (lex.IsWord("CAPTION")) { lex.Next(); d.caption = lex.Next().text; d.style |= WS_CAPTION; }
        else if (lex.IsWord("FONT")) {
            lex.Next();
            d.fontSize = static_cast<int>(Expr(lex));
            lex.SkipComma();
            d.fontFace = lex.Next().text;
            while (lex.IsPunct(',')) { lex.Next(); Expr(lex); }
        } else if (lex.IsWord("MENU") || lex.IsWord("CLASS") || lex.IsWord("LANGUAGE") || lex.IsWord("CHARACTERISTICS") || lex.IsWord("VERSION")) {
            // Accepted but not kept: the keyword goes, then one token, then one more per comma, as
            // in LANGUAGE 9, 1.
            lex.Next();
            lex.Next();
            while (lex.IsPunct(',')) { lex.Next(); lex.Next(); }
        } else {
            break;
        }
    }
    ExpectBegin(lex);
    while (!AtEnd(lex)) {
        DialogControlTemplate c;
        DWORD defaults = WS_CHILD | WS_VISIBLE;
        // The general form puts class and style before the position, while the keyword forms below
        // put the style after it, so the two are parsed separately.
        if (lex.IsWord("CONTROL")) {
            lex.Next();
            const Token text = lex.Next();
            c.text = text.kind == Token::String ? text.text : std::string();
            lex.SkipComma();
            c.id = static_cast<int>(Expr(lex));
            lex.SkipComma();
            if (lex.Peek().kind != Token::String) lex.Fail("control class expected");
            c.className = lex.Next().text;
            lex.SkipComma();
            long removed = 0;
            c.style = (defaults | static_cast<DWORD>(Expr(lex, &removed))) & ~static_cast<DWORD>(removed);
            lex.SkipComma();
            c.x = static_cast<int>(Expr(lex)); lex.SkipComma();
            c.y = static_cast<int>(Expr(lex)); lex.SkipComma();
            c.cx = static_cast<int>(Expr(lex)); lex.SkipComma();
            c.cy = static_cast<int>(Expr(lex));
            if (lex.IsPunct(',')) { lex.Next(); c.exStyle = static_cast<DWORD>(Expr(lex)); }
        } else if (const ControlKind* kind = FindControlKind(lex)) {
            lex.Next();
            c.className = kind->className;
            if (kind->hasText) {
                const Token text = lex.Next();
                c.text = text.kind == Token::String ? text.text : text.text;
                lex.SkipComma();
            }
            c.id = static_cast<int>(Expr(lex)); lex.SkipComma();
            c.x = static_cast<int>(Expr(lex)); lex.SkipComma();
            c.y = static_cast<int>(Expr(lex)); lex.SkipComma();
            c.cx = static_cast<int>(Expr(lex)); lex.SkipComma();
            c.cy = static_cast<int>(Expr(lex));
            DWORD style = defaults | kind->defaults;
            if (lex.IsPunct(',')) {
                lex.Next();
                long removed = 0;
                // Expr runs in its own statement so that removed is filled before it is applied.
                // For EDITTEXT with NOT WS_BORDER | ES_READONLY it returns ES_READONLY and removed
                // holds WS_BORDER: the control gains the first, loses the second and keeps
                // WS_TABSTOP.
                const long extra = Expr(lex, &removed);
                // An explicit control type replaces the keyword's one (BS_ and SS_ low bits).
                style = (style | static_cast<DWORD>(extra)) & ~static_cast<DWORD>(removed);
            }
            c.style = style;
            if (lex.IsPunct(',')) { lex.Next(); c.exStyle = static_cast<DWORD>(Expr(lex)); }
        } else {
            lex.Fail("a control was expected, not " + lex.Peek().text);
        }
        d.controls.push_back(std::move(c));
    }
    return d;
}

// Runs with the store locked by Load. A menu, dialog, toolbar or accelerator table is stored once
// it is parsed whole, and strings one by one, so an error later in the text leaves what came
// before it in place.
void ParseInto(std::string_view text)
{
    Lexer lex(text);
    Store& s = S();
    while (lex.Peek().kind != Token::End) {
        if (lex.IsWord("STRINGTABLE")) {
            lex.Next();
            while (!lex.IsWord("BEGIN") && !lex.IsPunct('{')) lex.Next();
            ExpectBegin(lex);
            while (!AtEnd(lex)) {
                const UINT id = static_cast<UINT>(Expr(lex));
                lex.SkipComma();
                if (lex.Peek().kind != Token::String) lex.Fail("string expected");
                s.strings[id] = lex.Next().text;
            }
            continue;
        }
        if (lex.IsWord("LANGUAGE")) {
            // Both values are dropped, yet a name among them must still resolve or the load fails.
            lex.Next(); Expr(lex); lex.SkipComma(); Expr(lex);
            continue;
        }
        const UINT id = static_cast<UINT>(Expr(lex));
        if (lex.IsWord("MENU") || lex.IsWord("MENUEX")) {
            lex.Next();
            s.menus[id] = MenuItems(lex);
        } else if (lex.IsWord("ACCELERATORS")) {
            lex.Next();
            s.accelerators[id] = Accelerators(lex);
        } else if (lex.IsWord("TOOLBAR")) {
            lex.Next();
            ToolBarTemplate t;
            t.cx = static_cast<int>(Expr(lex));
            lex.SkipComma();
            t.cy = static_cast<int>(Expr(lex));
            ExpectBegin(lex);
            while (!AtEnd(lex)) {
                // Separators are kept as id 0 to hold their place: buttons 101 and 102 with one
                // between them give 101, 0, 102.
                if (lex.IsWord("SEPARATOR")) { lex.Next(); t.ids.push_back(0); }
                else if (lex.IsWord("BUTTON")) { lex.Next(); t.ids.push_back(static_cast<UINT>(Expr(lex))); }
                else lex.Fail("BUTTON or SEPARATOR expected");
            }
            s.toolbars[id] = std::move(t);
        } else if (lex.IsWord("DIALOG") || lex.IsWord("DIALOGEX")) {
            lex.Next();
            s.dialogs[id] = Dialog(lex, id);
        } else {
            lex.Fail("MENU, ACCELERATORS, TOOLBAR, DIALOG or STRINGTABLE expected");
        }
    }
}

// The caller must hold the store's lock. Load results are not looked at, so a script that fails
// keeps what it had stored and the next one still loads.
void EnsureEmbedded()
{
    Store& s = S();
    if (s.embeddedLoaded) return;
    // Set before loading, so the scripts are tried once whatever the outcome.
    s.embeddedLoaded = true;
    if (const char* const* scripts = VexaloomEmbeddedResourceScripts())
        for (; *scripts; ++scripts) CResourceScript::Load(*scripts);
}

} // namespace

// Holds the lock for the whole parse, so lookups from other threads wait for it. Embedded scripts
// are not loaded first: entries loaded before the first lookup are replaced by embedded ones with
// the same id. error may be null and is written only on failure.
bool CResourceScript::Load(std::string_view text, std::string* error)
{
    Store& s = S();
    std::lock_guard guard(s.lock);
    try {
        ParseInto(text);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool CResourceScript::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file yields empty text, which loads successfully as a script with no entries.
    text << in.rdbuf();
    return Load(text.str(), error);
}

// The pointer stays valid after the lock is released, but loading a script with the same id
// changes the menu behind it. Null when there is no such id.
const std::vector<MenuTemplateItem>* CResourceScript::FindMenu(UINT id)
{
    Store& s = S();
    std::lock_guard guard(s.lock);
    EnsureEmbedded();
    auto it = s.menus.find(id);
    return it == s.menus.end() ? nullptr : &it->second;
}

const DialogTemplate* CResourceScript::FindDialog(UINT id)
{
    Store& s = S();
    std::lock_guard guard(s.lock);
    EnsureEmbedded();
    auto it = s.dialogs.find(id);
    return it == s.dialogs.end() ? nullptr : &it->second;
}

// Returns a copy in ascending order, since the map is sorted by id; embedded dialogs are included
// even if this is the first call.
std::vector<UINT> CResourceScript::DialogIds()
{
    Store& s = S();
    std::lock_guard guard(s.lock);
    EnsureEmbedded();
    std::vector<UINT> ids;
    ids.reserve(s.dialogs.size());
    for (const auto& entry : s.dialogs) ids.push_back(entry.first);
    return ids;
}

const std::vector<ACCEL>* CResourceScript::FindAccelerators(UINT id)
{
    Store& s = S();
    std::lock_guard guard(s.lock);
    EnsureEmbedded();
    auto it = s.accelerators.find(id);
    return it == s.accelerators.end() ? nullptr : &it->second;
}

// Copies the string while the lock is held, so the result is independent of later loads. text may
// be null to ask only whether the id exists, and is left alone when it does not.
bool CResourceScript::FindString(UINT id, std::string* text)
{
    Store& s = S();
    std::lock_guard guard(s.lock);
    EnsureEmbedded();
    auto it = s.strings.find(id);
    if (it == s.strings.end()) return false;
    if (text) *text = it->second;
    return true;
}

// Lends the stored toolbar on the same terms as FindMenu; an id of 0 in it marks a separator.
const ToolBarTemplate* CResourceScript::FindToolBar(UINT id)
{
    Store& s = S();
    std::lock_guard guard(s.lock);
    EnsureEmbedded();
    auto it = s.toolbars.find(id);
    return it == s.toolbars.end() ? nullptr : &it->second;
}

// Script defines come first, so a #define overrides a built-in name. value must not be null, and
// is left alone when the name is unknown. During a parse the lock is already held by Load.
bool CResourceScript::LookupSymbol(const std::string& name, long* value)
{
    Store& s = S();
    if (auto it = s.defines.find(name); it != s.defines.end()) {
        *value = it->second;
        return true;
    }
    const auto& known = KnownSymbols();
    if (auto it = known.find(name); it != known.end()) {
        *value = it->second;
        return true;
    }
    return false;
}

// An unknown id gives an empty string, the same as an id whose text is empty; FindString tells
// them apart.
std::string LoadResString(UINT id)
{
    std::string text;
    CResourceScript::FindString(id, &text);
    return text;
}
