/*
 * Turns a button style into a two-frame push button project and runs the dialog that edits that
 * style. The dialog loads the last style, exchanges it with its fields and, on OK, offers to save
 * the open project, stores the style and hands it to BuildButtonProject. That resets the project,
 * adds a raised and a pressed body, lays the text over both and only then finishes the
 * replacement.
 */
#include "shell/ButtonWizardDlg.h"

#include "geometry/BezierPath.h"
#include "geometry/KeptFile.h"
#include "geometry/StatusReport.h"
#include "geometry/TextModel.h"
#include "model/AddObjectComand.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/EdgeDecoration.h"
#include "model/EmbossStyle.h"
#include "model/FaceDecoration.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "panels/ColorIconCtrl.h"
#include "panels/EditCtrl.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/ComboBox.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/FontFamilies.h"
#include "platform/MemFile.h"
#include "platform/TextCodec.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/ProjectReplacement.h"
#include "tools/TextTool.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

CFillStyle PlainColour(DWORD colour)
{
    CFillStyle fill;
    fill.type = CFillStyle::kColor;
    fill.color = colour;
    return fill;
}

// Makes one button body with its outline at 0,0, which the caller still has to move into place.
// Room for the edge comes off both sides: 100 by 50 with an edge of 2 gives 96 by 46.
std::unique_ptr<CCurver> MakeBody(const CButtonStyle& style, int frame, int pressed)
{
    const ButtonShape shape = ButtonShapeOf(style);
    // A body narrower than its two edges still keeps a pixel on each side.
    const RECT body{0, 0, std::max(1, style.width - 2 * style.edgeLength), std::max(1, style.height - 2 * style.edgeLength)};
    CBezierPath path;
    path.CreateShape(shape.pathType, &body, static_cast<float>(shape.radius));
    // A preset shape comes open: an open outline has no inside for the face to fill, and only
    // the edge band would show.
    path.SetClosed(1);
    auto object = std::make_unique<CCurver>(path);
    // The end frame is exclusive, so each body shows on its own frame only; the text later takes f
    // to f + 2 for both.
    object->SetFrameRange(frame, frame + 1);
    if (!object->OnAfterLoad()) return nullptr;
    object->CenterOrigin();
    object->Invalidate(1);

    CDecorationSet set;
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->length = static_cast<float>(style.edgeLength);
    edge->fill = style.edgeColour;
    set.Add(std::move(edge));
    auto face = std::make_unique<CFaceDecoration>();
    face->fill = style.innerColour;
    auto emboss = std::make_unique<CEmbossStyle>();
    emboss->height = 6;
    emboss->softness = 1;
    emboss->colour = 0xFFC8C8C8u;
    // The two directions are half a turn apart, which swaps the lit and the shaded side and makes
    // the second body look pushed in.
    emboss->direction = pressed ? 225 : 45;
    face->style = std::move(emboss);
    set.Add(std::move(face));
    object->SetDecorations(set);
    return object;
}

void AddOnTop(std::unique_ptr<CGraphObj> object)
{
    CGraphObj* raw = object.get();
    GetScene().AddObject(std::move(object));
    { CAddObjectComand added(raw); }
}

}  // namespace

CButtonStyle::CButtonStyle()
    : innerColour(PlainColour(0xFFFF8040u)), edgeColour(PlainColour(0xFFFF8040u)), textColour(PlainColour(0xFF000000u))
{
}

void CButtonStyle::Serialize(CArchive& ar)
{
    // The order here is the file format: a change has to be made in both branches and breaks files
    // already stored. Fixed 32-bit integers keep the layout independent of int.
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(width) << static_cast<std::int32_t>(height) << static_cast<std::int32_t>(edgeLength);
        ar << font << text;
        ar << static_cast<std::int32_t>(arcRadius) << static_cast<std::int32_t>(shape);
    } else {
        std::int32_t w = 0, h = 0, e = 0, r = 0, s = 0;
        std::string f, t;
        ar >> w >> h >> e >> f >> t >> r >> s;
        width = w;
        height = h;
        edgeLength = e;
        font = StoredTextToUtf8(f);
        text = StoredTextToUtf8(t);
        arcRadius = r;
        shape = s;
    }
    textColour.Serialize(ar);
    edgeColour.Serialize(ar);
    innerColour.Serialize(ar);
}

bool CButtonStyle::Load(const std::string& path)
{
    std::vector<BYTE> bytes;
    if (const int error = ReadKeptFile(path, bytes)) {
        // A missing file is normal before the first OK and stays silent; other errors are
        // reported.
        if (error != ENOENT)
            ReportFileErrorOnce(path, KeptFileUnreadableText("The button style", path, error, "the style stays as it was."));
        return false;
    }
    // A copy takes the read, so that a damaged file leaves the style as it was.
    CButtonStyle read;
    try {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load, 4096);
        read.Serialize(ar);
    } catch (const CException&) {
        ReportFileErrorOnce(path, "The button style " + path + " is damaged; the style stays as it was.");
        return false;
    }
    // Sizes outside the fields' ranges are the fields' ends.
    read.width = std::clamp(read.width, 0, 1000);
    read.height = std::clamp(read.height, 0, 1000);
    read.edgeLength = std::clamp(read.edgeLength, 0, 256);
    read.arcRadius = std::clamp(read.arcRadius, 0, 256);
    if (read.shape < kEllipse || read.shape > kRoundRectangle) read.shape = kEllipse;
    *this = read;
    return true;
}

bool CButtonStyle::Save(const std::string& path) const
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    CMemFile file;
    {
        // The archive buffers its output, so it is closed and gone before the bytes of the memory
        // file are read below.
        CArchive ar(&file, CArchive::store, 4096);
        const_cast<CButtonStyle*>(this)->Serialize(ar);
        ar.Close();
    }
    return WriteFileAtomically(path, file.Data().data(), file.Data().size());
}

std::string CButtonStyle::FilePath() { return GetDataFolder() + "Button"; }

ButtonShape ButtonShapeOf(const CButtonStyle& style)
{
    // Half the shorter side less one pixel caps the radius: 100 by 20 with a radius of 10 gives 9.
    // A side of 0 or 1 gives -1, which the rounded rectangle turns into a plain one and the
    // ellipse into 0.
    const int radius = std::min(std::min(style.width / 2, style.height / 2) - 1, style.arcRadius);
    switch (style.shape) {
    case CButtonStyle::kRectangle: return {0, 0};
    case CButtonStyle::kRoundRectangle: return radius < 1 ? ButtonShape{0, 0} : ButtonShape{6, radius};
    default: return {9, std::max(radius, 0)};
    }
}

ButtonTextLayout ButtonTextLayoutOf(const CButtonStyle& style)
{
    // With the default 100 by 50 and edge 2, the inner box is 2,2 to 98,48; the kept edge stays 2
    // and shrinks it to 4,4 to 96,46, and a sixth off each side (15 and 7) leaves 19,11 to 81,39.
    const int e = style.edgeLength;
    RECT inner{e, e, e + std::max(1, style.width - 2 * e), e + std::max(1, style.height - 2 * e)};
    const int w = inner.right - inner.left, h = inner.bottom - inner.top;
    // Capping the edge at a quarter of each side keeps both insets together from taking more than
    // half the box, however thick the edge.
    const int edge = std::min({e, w / 4, h / 4});
    inner = RECT{inner.left + edge, inner.top + edge, inner.right - edge, inner.bottom - edge};
    const int dx = (inner.right - inner.left) / 6, dy = (inner.bottom - inner.top) / 6;
    return {edge, RECT{inner.left + dx, inner.top + dy, inner.right - dx, inner.bottom - dy}};
}

bool BuildButtonProject(const CButtonStyle& style)
{
    CScene& scene = GetScene();
    StartWizardProject();
    // Read after the reset, since the objects are placed relative to the new project's current
    // frame.
    const int f = scene.GetCurFrame();
    const float e = static_cast<float>(style.edgeLength);

    for (int pressed = 0; pressed < 2; ++pressed) {
        std::unique_ptr<CCurver> body = MakeBody(style, f + pressed, pressed);
        if (!body) return false;
        // The raised body alone sets the canvas size. Its image has to be rendered first, and
        // without one the size stays as it is.
        if (!pressed) {
            body->RebuildImage();
            if (const CArgbImage* image = body->GetImage())
                scene.SetCanvasSize(std::max(1, image->Width() - 8), std::max(1, image->Height() - 8));
        }
        // The outline started at 0,0; moving it by the edge length lines it up with the inner box
        // of ButtonTextLayoutOf, which starts at that same point.
        body->TransformField().position.x += e;
        body->TransformField().position.y += e;
        AddOnTop(std::move(body));
    }

    // The text, fitted into the box inside the button's edge.
    const ButtonTextLayout layout = ButtonTextLayoutOf(style);
    const int h = std::max(1, style.height - 2 * style.edgeLength);
    CTextStyle textStyle;
    textStyle.text = style.text;
    textStyle.font.face = style.font;
    textStyle.letterSpacing = 0.0f;
    textStyle.font.width = textStyle.font.height = 2 * h / 3;
    FitTextFontToRect(textStyle, layout.box.right - layout.box.left, layout.box.bottom - layout.box.top);
    auto text = std::make_unique<CTextObject>();
    text->BuildModel(textStyle);
    text->SetFrameRange(f, f + 2);
    text->OnAfterLoad();
    RECT b{0, 0, 0, 0};
    if (CTextModel* model = text->GetModel()) b = model->GetBounds();
    // The text's bounds need not start at 0, so their offset is taken off: box left 19 with bounds
    // left 3 places the text at 16.
    const POINT at{layout.box.left - b.left, layout.box.top - b.top};
    // Each SetFrame keys the position set just before it, so the text sits 2 pixels further right
    // and down on the pressed frame. Setting the first position again leaves the object as the
    // first frame shows it.
    text->SetPosition(at);
    text->SetFrame(f, 1);
    text->SetPosition(POINT{at.x + 2, at.y + 2});
    text->SetFrame(f + 1, 1);
    text->SetPosition(at);
    CDecorationSet set;
    auto face = std::make_unique<CFaceDecoration>();
    face->fill = style.textColour;
    set.Add(std::move(face));
    text->SetDecorations(set);
    text->Invalidate(1);
    AddOnTop(std::move(text));

    if (CFrameList* frames = scene.GetFrameList()) frames->SetFrameCount(2, 0, 0);
    scene.SetCurrentFrame(f, 1);
    FinishReplacingProject(ReplacingRoad::ButtonWizard);
    return true;
}

BOOL CButtonWizardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::pair<int, int> ranges[] = {{kWidth, 1000}, {kHeight, 1000}, {kEdgeLength, 256}, {kRadius, 256}};
    for (const auto& [id, maximum] : ranges)
        if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) field->SetRange(0, maximum);
    m_style.Load(CButtonStyle::FilePath());
    if (auto* fonts = dynamic_cast<CComboBox*>(GetDlgItem(kFont))) {
        const std::vector<std::string> families = ListTrueTypeFontFamilies();
        for (const std::string& family : families) fonts->AddString(family);
        // A style naming a family this system lacks (the default "Arial" on most Linux desktops)
        // keeps its name: the text engine draws it with the system's substitute, and the list
        // would otherwise show nothing chosen.
        if (!m_style.font.empty() && std::find(families.begin(), families.end(), m_style.font) == families.end())
            fonts->InsertString(0, m_style.font);
    }
    // Comes after the font list is filled, because the exchange looks the style's family up in it.
    UpdateData(FALSE);
    return TRUE;
}

void CButtonWizardDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, kWidth, m_style.width);
    DDX_EditCtrlInt(dx, kHeight, m_style.height);
    DDX_EditCtrlInt(dx, kEdgeLength, m_style.edgeLength);
    DDX_EditCtrlInt(dx, kRadius, m_style.arcRadius);
    DDX_ColorIconFill(dx, kInnerColour, m_style.innerColour);
    DDX_ColorIconFill(dx, kEdgeColour, m_style.edgeColour);
    DDX_ColorIconFill(dx, kTextColour, m_style.textColour);
    DDX_CBString(dx, kFont, m_style.font);
    DDX_Text(dx, kText, m_style.text);
    // kEllipse here is the dialog's control id, not the shape value. The exchange gives the index
    // within the radio group, so the buttons must follow the order of CButtonStyle::Shape.
    DDX_Radio(dx, kEllipse, m_style.shape);
}

void CButtonWizardDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // A modified project is offered for saving first; Cancel there ends the wizard unchanged.
    if (CSkarvelDoc* doc = GetSkarvelDoc(); doc && !doc->SaveModified()) {
        EndDialog(IDCANCEL);
        return;
    }
    // Stored before the build, so the settings are kept even if the outline fails.
    m_style.Save(CButtonStyle::FilePath());
    // When even the first outline cannot be made the dialog stays open.
    if (!BuildButtonProject(m_style)) return;
    EndDialog(IDOK);
}
