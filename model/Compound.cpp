#include "model/Compound.h"

CCompound::CCompound() { m_typeName = "Compound"; }

// The children go with the group, each through its own destructor.
CCompound::~CCompound() = default;
