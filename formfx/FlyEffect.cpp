/*
 * Connects the sliding-picture mesh to the effect framework: it stores the settings, offers them
 * as slider fields and builds a CFlyMesh from them. The direction number ties the parts together,
 * being at once the index into the name list, the value in the record and the case chosen by the
 * mesh. The key-framed value is a percentage that CreateMesh turns into a fraction.
 */
#include "formfx/FlyEffect.h"

#include "formfx/FlyMesh.h"
#include "formfx/FormEffectRegistrar.h"
#include "formfx/SettingsRecord.h"
#include "platform/Archive.h"

namespace {
const CFormEffectRegistrar<CFlyEffect> g_registrar(1, &CFlyEffect::CreateDefaultParams);
}

const std::vector<std::string>& CFlyEffect::DirectionNames()
{
    // The order is fixed by the cases in CFlyMesh::Build and by stored records; moving an entry
    // would give saved directions another name.
    static const std::vector<std::string> names{"Left to right",
                                                "Right to left",
                                                "Top to bottom",
                                                "Bottom to top",
                                                "Right top to left bottom",
                                                "Left bottom to right top",
                                                "Left  top to right bottom",
                                                "Right bottom to left top",
                                                "Center to Left and right",
                                                "Left right open curtain ",
                                                "Center to top and bottom",
                                                "Top  bottom open curtain ",
                                                "Center to around"};
    return names;
}

void CFlyEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << direction;
        m_params.Serialize(ar);
    } else {
        // The direction is assigned last, so an exception while the parameters are read leaves the
        // old one in place.
        int32_t read = direction;
        ar >> read;
        m_params.Serialize(ar);
        direction = read;
    }
    SerializeSessionSetting(ar, kFlyStripsBuild, strips, CFlyMesh::kMinStrips, CFlyMesh::kMaxStrips, kDefaultStrips);
}

std::unique_ptr<CMesh> CFlyEffect::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CFlyMesh>();
    mesh->frame = Frame();
    // The frame and parameters must be set before Build, which reads them. A Value of 25 becomes
    // an amount of 0.25.
    mesh->SetParams(direction, Value() * 0.01f, strips);
    mesh->Build();
    return mesh;
}

std::vector<CSliderField> CFlyEffect::GetSliderFields()
{
    CSliderField count = CSliderField::Int(646, CFlyMesh::kMinStrips, CFlyMesh::kMaxStrips, strips);
    // A hidden count stays in the list, so the fields keep their positions.
    count.visible = direction == 9 || direction == 11;
    return {CSliderField::List(630, DirectionNames(), direction), CSliderField::Float(633, 0, 100, m_params.Value()),
            count};
}
