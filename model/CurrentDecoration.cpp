/*
 * Keeps one process-wide decoration set and moves it to and from a data record; a CException
 * thrown while reading or writing that record ends here instead of reaching the caller.
 */
#include "model/CurrentDecoration.h"

#include "model/FaceDecoration.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"

CDecorationSet& GetCurrentDecoration()
{
    static CDecorationSet current;
    return current;
}

void SetCurrentDecoration(const CDecorationSet& set)
{
    if (set.GetCount() >= 1) GetCurrentDecoration().CopyFrom(set);
}

void LoadCurrentDecoration()
{
    CDecorationSet& current = GetCurrentDecoration();
    CDecorationSet defaults;
    defaults.Add(std::make_unique<CFaceDecoration>());
    // The default goes in first, so each early return below leaves a single face.
    current.CopyFrom(defaults);

    // Read into a separate set, so a half-read record never reaches the current one.
    CDecorationSet saved;
    try {
        if (!LoadObjectDataFile(kCurrentDecorationRecord, saved)) return;
    } catch (const CException&) {
        return;  // a damaged record leaves the default face
    }
    if (saved.GetCount() < 1) return;
    current.CopyFrom(saved);
    current.GetMaskRef() = saved.GetMaskRef();
    current.GetMaterialRef() = saved.GetMaterialRef();
}

int SaveCurrentDecoration()
{
    try {
        return SaveObjectDataFile(kCurrentDecorationRecord, GetCurrentDecoration());
    } catch (const CException&) {
        return 0;
    }
}
