/*
 * Copies, stores and reloads a text style, and sorts characters for vertical columns. Write puts
 * the fields out in one fixed order and Read takes them back in that order, leaving out those the
 * file's build did not have. Read fills a local copy and assigns it at the very end, so an
 * exception on the way never reaches the object.
 */
#include "geometry/TextStyle.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/TextCodec.h"

#include <algorithm>

// The copy constructor and the last step of Read both go through here, so a new field must be
// added to this list or it is lost in each copy.
CTextStyle& CTextStyle::operator=(const CTextStyle& other)
{
    if (this == &other) return *this;
    text = other.text;
    letterSpacing = other.letterSpacing;
    lineSpacing = other.lineSpacing;
    orientation = other.orientation;
    alignment = other.alignment;
    font = other.font;
    symbolMode = other.symbolMode;
    rotateChars = other.rotateChars;
    reverseFlag = other.reverseFlag;
    arrangeMode = other.arrangeMode;
    pathNodes.SetSize(other.pathNodes.GetSize());
    for (int i = 0; i < other.pathNodes.GetSize(); ++i) pathNodes[i] = other.pathNodes[i];
    return *this;
}

void CTextStyle::Write(CArchive& ar) const
{
    ar.WriteString(text);
    ar << letterSpacing << lineSpacing << orientation << alignment;
    font.Write(ar);
    ar << symbolMode << rotateChars << reverseFlag << arrangeMode;
    ar << static_cast<std::int32_t>(pathNodes.GetSize());
    for (const CPathNode& node : pathNodes) WritePathNodeRecord(ar, node);
}

void CTextStyle::Read(CArchive& ar)
{
    const int build = GetFileBuild();
    // Starting from the present values gives the fields an older file lacks something to keep.
    CTextStyle read(*this);
    read.text = ar.ReadString();
    ar >> read.letterSpacing >> read.lineSpacing >> read.orientation >> read.alignment;
    read.font.Read(ar);
    if (build >= kTextSymbolModeBuild) ar >> read.symbolMode;
    if (build >= kTextArrangementBuild) {
        ar >> read.rotateChars >> read.reverseFlag >> read.arrangeMode;
        if (read.arrangeMode < 0 || read.arrangeMode >= kTextArrangeModeCount)
            throw CArchiveException(CArchiveException::badIndex, "text arrangement mode");
        // The node record's size depends on the build, so the count is checked against the size
        // this file uses before any memory is taken for it.
        const std::size_t count = ar.ReadInt32Count(PathNodeRecordSize(build));
        read.pathNodes.SetSize(static_cast<int>(count));
        for (CPathNode& node : read.pathNodes) ReadPathNodeRecord(ar, node, build);
    }
    // The text comes before the symbol mode in the file, so its conversion has to wait until the
    // mode is known.
    if (read.symbolMode == 0) read.text = StoredTextToUtf8(read.text);
    read.font.face = StoredTextToUtf8(read.font.face);
    *this = read;
}

bool IsSidewaysChar(unsigned c)
{
    // The third range runs from # to * and so takes in both parentheses; an exclamation mark
    // (0x21) is in none of them and is turned upright.
    if ((c >= 0x30 && c <= 0x39) || (c >= 0x40 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x23 && c <= 0x2A) ||
        (c >= 0x3C && c <= 0x3E))
        return true;
    switch (c) {
    case 0x20:
    case 0x5B:
    case 0x5D:
    case 0x7B:
    case 0x7D:
    // The quotation marks and brackets of GB 2312 (0xA1AE to 0xA1BF, 0xA3A8 ...), as code points.
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x300A:
    case 0x300B:
    case 0x300C:
    case 0x300D:
    case 0x300E:
    case 0x300F:
    case 0x3010:
    case 0x3011:
    case 0x3016:
    case 0x3017:
    case 0xFF08:
    case 0xFF09:
    case 0xFF3B:
    case 0xFF3D:
    case 0xFF5B:
    case 0xFF5D:
        return true;
    default:
        return false;
    }
}
