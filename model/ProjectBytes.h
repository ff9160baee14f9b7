#pragma once
// The bytes Save would write for the project, its pictures packed at zlib's fastest level (as
// lossless as the file's, and far quicker: these bytes are compared, never kept as a file), and
// with where the user stands set aside: the object,
// key and frame selections and the current frame are written as none and the first frame, and
// every keyed value as the keys give it at the object's first frame, so that clicking about the
// project does not read as an edit. The project and its views are left exactly as they were.
// Two projects that would save the same edits give the same bytes.

#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

class CScene;

std::vector<BYTE> ProjectBytes(CScene& scene);
// The program's scene.
std::vector<BYTE> ProjectBytes();

// A fingerprint of the same bytes, with every picture's pixels fingerprinted where the file packs
// them: equal projects give equal values, and a large project is judged in a fraction of what
// writing it takes. Neither the bytes nor the value are kept.
std::uint64_t ProjectFingerprint(CScene& scene);
// A fingerprint of one object of the project as the project bytes above write it (its selection
// and keyed values set aside the same way); 0 when there is no object at that index.
std::uint64_t SavedObjectFingerprint(CScene& scene, int index);
