// The curve, graph table and light controls in one dialog on a real X server. A test drives it
// with real pointer and key input; the program logs what its controls told it and, at Escape,
// what they hold, then grabs the screen.
//
//     panels_curves_demo <folder>
//
// It writes <folder>/places.txt (the screen places of the controls and of their points, once
// shown), and at the end <folder>/log.txt and <folder>/curves.png.

#include "panels/CurverCtrl.h"
#include "panels/CustomControls.h"
#include "panels/GraphTableCtrl.h"
#include "panels/LightCtrl.h"
#include "platform/Dialog.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ResourceScript.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* kScript = R"(
9410 DIALOG 0, 0, 330, 160
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Curve Controls"
FONT 8, "Verdana"
BEGIN
    CONTROL "Channel Curve", 1101, "CurverCtrl", WS_TABSTOP, 7, 7, 110, 120
    CONTROL "", 1102, "GraphTableCtrl", WS_TABSTOP, 124, 7, 130, 120
    CONTROL "", 1103, "LightCtrl", 0, 262, 7, 60, 60
    DEFPUSHBUTTON "OK", IDOK, 272, 140, 50, 14
END
)";

std::string g_folder;

class DemoDialog : public CDialog {
public:
    DemoDialog() : CDialog(9410) {}
    std::vector<std::string> log;

    CCurverCtrl* Curve() { return dynamic_cast<CCurverCtrl*>(GetDlgItem(1101)); }
    CGraphTableCtrl* Graph() { return dynamic_cast<CGraphTableCtrl*>(GetDlgItem(1102)); }
    CLightCtrl* Light() { return dynamic_cast<CLightCtrl*>(GetDlgItem(1103)); }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The identity curve of 0..255 with one point in the middle.
        CSplineCurve curve;
        const CFPoint points[] = {{0, 0}, {128, 128}, {255, 255}};
        curve.SetPoints(points, 3);
        Curve()->SetCurve(curve);
        // A particle curve over 0..400 by 0..100, a pixel per unit: up, then flat. It is wider
        // than the control, so the view pans.
        CGraphTable table;
        table.Points().RemoveAll();
        for (const CFPoint& p : {CFPoint(0, 20), CFPoint(40, 60), CFPoint(400, 60)}) table.Points().Add(p);
        table.SetRange(RECT{0, 0, 400, 100});
        table.SetExtent(CFPoint(20, 20));
        table.SetGridSteps(20, 20);
        Graph()->SetTable(table);
        CLight lights[3];
        for (CLight& l : lights) l.enabled = 1;
        lights[0].position = CVector3f(-5, -5, 5);
        lights[1].position = CVector3f(5, -5, 5);
        lights[1].red = 1, lights[1].green = 0.8f, lights[1].blue = 0.2f;
        lights[2].position = CVector3f(0, 6, 5);
        lights[2].enabled = 0;
        Light()->SetLights(lights, CVector3f(0, 0, 10));
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        log.push_back("notify " + std::to_string(h->idFrom) + " " + std::to_string(h->code));
        return CDialog::OnNotify(wParam, lParam, result);
    }
    void OnOK() override { log.push_back("enter"); }
    void OnCancel() override
    {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QString::fromStdString(g_folder + "/curves.png"));
        std::ofstream out(g_folder + "/log.txt");
        for (const std::string& line : log) out << line << "\n";
        CSplineCurve curve;
        Curve()->GetCurve(curve);
        curve.SetRange(0, 255, 0, 255);
        out << "curve points " << curve.GetPointCount() << "\n";
        for (const CFPoint& p : curve.Points()) out << "curve " << p.x << " " << p.y << "\n";
        CGraphTable table;
        Graph()->GetTable(table);
        out << "graph points " << table.Points().GetSize() << "\n";
        for (const CFPoint& p : table.Points()) out << "graph " << p.x << " " << p.y << "\n";
        out << "graph origin " << table.GetOrigin().x << " " << table.GetOrigin().y << "\n";
        CLight lights[3];
        CVector3f eye;
        Light()->GetLights(lights, eye);
        out << "eye " << eye.x << " " << eye.y << "\n";
        for (int i = 0; i < 3; ++i) out << "light " << i << " " << lights[i].position.x << " " << lights[i].position.y << "\n";
        out.close();
        DestroyWindow();
        PostQuitMessage(0);
    }
};

void WritePlace(std::ostream& out, const std::string& name, CWnd* w)
{
    CRect r;
    w->GetWindowRect(&r);
    out << name << " " << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
}

// A client point of a control on the screen, as a place of no size.
void WritePoint(std::ostream& out, const std::string& name, CWnd* w, float x, float y)
{
    POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
    w->ClientToScreen(&p);
    out << name << " " << p.x << " " << p.y << " " << p.x << " " << p.y << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    g_folder = argv[1];
    SetFolderOverride(g_folder);
    CGraphTableCtrl::RegisterClass(nullptr);
    RegisterCustomControls(nullptr);
    std::string error;
    if (!CResourceScript::Load(kScript, &error)) return 3;
    DemoDialog dialog;
    if (!dialog.Create(9410)) return 4;
    dialog.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 500);
    {
        std::ofstream places(g_folder + "/places.tmp");
        CCurverCtrl* curve = dialog.Curve();
        WritePlace(places, "curve", curve);
        const CFPointArray& p = curve->GetModel().Points();
        WritePoint(places, "curvefirst", curve, p[0].x, p[0].y);
        WritePoint(places, "curvemiddle", curve, p[1].x, p[1].y);
        WritePoint(places, "curvelast", curve, p[2].x, p[2].y);
        CGraphTableCtrl* graph = dialog.Graph();
        WritePlace(places, "graph", graph);
        // The graph paints with its origin clamped; the points as painted.
        graph->RedrawWindow();
        PumpUntil([] { return false; }, 100);
        const CGraphTable& t = graph->Table();
        for (int i = 0; i < t.Points().GetSize(); ++i)
            WritePoint(places, "graph" + std::to_string(i), graph, t.ToPixelX(t.Points()[i].x), t.ToPixelY(t.Points()[i].y));
        CLightCtrl* light = dialog.Light();
        WritePlace(places, "light", light);
        const POINT l0 = light->GetItemPos(LightItem::Light0);
        WritePoint(places, "light0", light, static_cast<float>(l0.x), static_cast<float>(l0.y));
        WritePlace(places, "dialog", &dialog);
    }
    std::filesystem::rename(g_folder + "/places.tmp", g_folder + "/places.txt");
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        bool taken = false;
        for (CWnd* w = CWnd::FromHandle(msg.hwnd); w && !taken; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
            taken = w->PreTranslateMessage(&msg);
        if (!taken) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return 0;
}
