/*
 * Runs polygon unions and differences through a Bool_Engine that lives for one operation. Each
 * function sets the engine up, feeds it the polygons as group A or B, runs the operation and then
 * refills the list from the results. The functions differ in how they assign the groups, and in
 * whether holes are linked and directions kept.
 */
#include "geometry/RegionBooleans.h"

#include "platform/Bool_Engine.h"

namespace {

void AddPolygon(Bool_Engine& engine, const CPolygonNode& polygon, GroupType group)
{
    if (engine.StartPolygonAdd(group))
        for (const CFPoint& p : polygon.points)
            engine.AddPoint(p.x, p.y);
    engine.EndPolygonAdd();
}

// The list can be emptied first because its coordinates have already gone into the engine. Results
// are narrowed to float, and outlines without points are dropped.
void TakeResults(Bool_Engine& engine, CAreaPolygonList& list)
{
    list.clear();
    while (engine.StartPolygonGet()) {
        std::vector<CFPoint> points;
        while (engine.PolygonHasMorePoints())
            points.emplace_back(static_cast<float>(engine.GetPolygonXPoint()),
                                static_cast<float>(engine.GetPolygonYPoint()));
        engine.EndPolygonGet();
        if (!points.empty())
            list.push_back(std::make_unique<CAreaPolygon>(points.data(), static_cast<int>(points.size())));
    }
}

void UniteGroups(CAreaPolygonList& list, int groupB, bool oriented)
{
    Bool_Engine engine;
    engine.SetLinkHoles(true);
    if (oriented)
        engine.SetOrientationEntryMode(true);
    SetupBooleanEngine(engine);
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        if (list[i]->GetCount() < 3)
            continue;
        // The group follows from the position in the whole list, so polygons skipped above still
        // count: with 5 polygons and groupB = 2, indices 0 to 2 go into A and 3 and 4 into B.
        AddPolygon(engine, *list[i], i < count - groupB ? GROUP_A : GROUP_B);
    }
    engine.Do_Operation(BOOL_OR);
    TakeResults(engine, list);
}

} // namespace

void SetupBooleanEngine(Bool_Engine& engine)
{
    engine.SetMarge(0.001);
    engine.SetGrid(10000);
    engine.SetDGrid(1000.0);
    engine.SetCorrectionFactor(500.0);
    engine.SetCorrectionAber(1.0);
    engine.SetSmoothAber(10.0);
    engine.SetMaxlinemerge(1000.0);
    engine.SetRoundfactor(1.5);
}

void UnionPolygons(CAreaPolygonList& list)
{
    // Hole linking is not switched on here, unlike in the other operations.
    Bool_Engine engine;
    SetupBooleanEngine(engine);
    // Every polygon goes in twice, both times into group A; the union is the same.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& polygon : list)
            AddPolygon(engine, *polygon, GROUP_A);
    engine.Do_Operation(BOOL_OR);
    TakeResults(engine, list);
}

void SubtractPolygons(CAreaPolygonList& list, const CAreaPolygon& a)
{
    Bool_Engine engine;
    engine.SetLinkHoles(true);
    SetupBooleanEngine(engine);
    // a is read in full before the list is replaced.
    AddPolygon(engine, a, GROUP_A);
    for (const auto& polygon : list)
        AddPolygon(engine, *polygon, GROUP_B);
    engine.Do_Operation(BOOL_A_SUB_B);
    TakeResults(engine, list);
}

void UnionPolygonGroups(CAreaPolygonList& list, int groupB) { UniteGroups(list, groupB, false); }

void UnionPolygonGroupsOriented(CAreaPolygonList& list, int groupB) { UniteGroups(list, groupB, true); }
