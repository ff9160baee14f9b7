#pragma once

// The lit draw of the 3D form effects: the mesh in perspective, lit by up to three directional
// lights on a white material. The water family's 3D members and the fx3d effects share it.

#include <functional>

class CFormEffect;
class CLight;
class CMesh;

// Which lit effect draws; they differ in the states they switch and the light's diffuse factor.
enum class LitVariant { flag, pageCurl, circleWave };

// The effect's mesh in perspective with the effect's texture in white at the opacity: when
// `lighting` is set (lights points to three records) the variant's states and the enabled
// lights, whose x and y are scaled by the texture's pixel size, are switched on; `makeMesh` gives
// the mesh to draw (the effect keeps it); then the canvas projection comes back and the
// variant's states go off again.
void DrawLitEffect(const CFormEffect& effect, int alpha, LitVariant variant, int lighting, const CLight* lights,
                   const std::function<CMesh*()>& makeMesh);
