/*
 * An edit step is a scope: build the snapshot before changing the path, which must outlive it, and
 * the destructor publishes if the two differ.
 */
#include "geometry/PathEditSnapshot.h"

#include "geometry/EditablePath.h"

CBezierPath RubberBandPath;
int RubberBandPending = 0;
void (*RubberBandRedraw)(CWnd*) = nullptr;

CPathEditSnapshot::CPathEditSnapshot(CEditablePath& path) : m_path(&path)
{
    Assign(path);
    RubberBandPending = 1;
}

CPathEditSnapshot::~CPathEditSnapshot()
{
    if (!m_path->Equals(*this) && RubberBandPending == 1) Publish();
}

void CPathEditSnapshot::Publish()
{
    RubberBandPath.Assign(*m_path);
    RubberBandPath.SetClosed(m_path->IsClosed());
    RubberBandPath.SetEditMode(m_path->GetEditMode());
    // The canvas draws the copy while the flag is still set.
    if (RubberBandRedraw) RubberBandRedraw(nullptr);
    // Clearing the flag also stops the destructor from publishing a second time.
    RubberBandPending = 0;
}
