/*
 * Holds copies of the frame list's palette settings and of each frame's palette and colour count,
 * and puts them back through Apply for both Undo and Redo. The default constructor takes the
 * copies; the pushing one delegates to it, so the record is filled before the command manager
 * receives it. Frames are matched by position alone, so the record relies on the frames standing
 * in the order they had when it was taken.
 */
#include "model/PaletteComand.h"

#include "gif/ModemPreviewDlg.h"
#include "model/ChangeKind.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>

CPaletteComand::CPaletteComand() : CComand(ComandType::Palette, 0)
{
    CFrameList* frames = GetScene().GetFrameList();
    // Without a frame list the record keeps its defaults, mode and style 0 and no frames.
    if (!frames) return;
    m_mode = frames->paletteMode;
    m_style = frames->paletteStyle;
    m_global.Assign(frames->globalPalette);
    m_frames.resize(static_cast<std::size_t>(frames->GetCount()));
    for (int i = 0; i < frames->GetCount(); ++i) {
        CFrame* frame = frames->GetAt(i);
        m_frames[static_cast<std::size_t>(i)].palette.Assign(frame->GetPalette());
        m_frames[static_cast<std::size_t>(i)].colorCount = frame->GetInfo().colorCount;
    }
}

CPaletteComand::CPaletteComand(int keepRedo) : CPaletteComand()
{
    GetComandManager().Push(this, keepRedo);
}

void CPaletteComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring()) {
        ar << m_mode << m_style;
        m_global.Serialize(ar);
        ar << static_cast<std::int32_t>(m_frames.size());
        for (FramePalette& f : m_frames) {
            f.palette.Serialize(ar);
            ar << f.colorCount;
        }
        return;
    }
    ar >> m_mode >> m_style;
    m_global.Serialize(ar);
    // With 80 bytes left, a count of 10 passes the check below (80) and 11 is refused (88). The
    // product is taken in 64 bits, so a huge count cannot wrap round and slip through.
    std::int32_t n = 0;
    ar >> n;
    // A palette takes at least its count: a count past the bytes left is no record of ours.
    if (n < 0 || static_cast<std::uint64_t>(n) * 8u > ar.BytesLeft()) throw CArchiveException(CArchiveException::badIndex, "palette count");
    m_frames.assign(static_cast<std::size_t>(n), FramePalette{});
    for (FramePalette& f : m_frames) {
        f.palette.Serialize(ar);
        ar >> f.colorCount;
    }
}

void CPaletteComand::Apply()
{
    CFrameList* frames = GetScene().GetFrameList();
    if (!frames) return;
    frames->paletteMode = m_mode;
    frames->paletteStyle = m_style;
    frames->globalPalette.Assign(m_global);
    // The list may have grown or shrunk since: with 3 frames recorded and 5 present, frames 0 to 2
    // are restored and the last two keep their palettes.
    const int count = std::min<int>(frames->GetCount(), static_cast<int>(m_frames.size()));
    for (int i = 0; i < count; ++i) {
        CFrame* frame = frames->GetAt(i);
        frame->GetPalette().Assign(m_frames[static_cast<std::size_t>(i)].palette);
        CFrameInfo info = frame->GetInfo();
        info.colorCount = m_frames[static_cast<std::size_t>(i)].colorCount;
        frame->SetInfo(info);
    }
    // Every frame is reduced again with the palettes put back, and an open download preview (and
    // its palette window) shows them.
    for (int i = 0; i < frames->GetCount(); ++i) frames->GetAt(i)->optimizeStale = 1;
    // The frame bar shows the current frame's colour count.
    GetScene().UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    RebuildOpenPreview();
}
