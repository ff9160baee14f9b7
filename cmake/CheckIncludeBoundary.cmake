# Fails when a file of the system's code outside platform/ includes a system header that only
# the platform layer may use (Qt, EGL, X11, FFmpeg, ALSA, LAME, FreeType, fontconfig, Clipper).
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/model/*.h ${ROOT}/model/*.cpp ${ROOT}/geometry/*.h ${ROOT}/geometry/*.cpp
  ${ROOT}/shell/*.h ${ROOT}/shell/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
  ${ROOT}/formfx/*.h ${ROOT}/formfx/*.cpp ${ROOT}/gif/*.h ${ROOT}/gif/*.cpp
  ${ROOT}/fx3d/*.h ${ROOT}/fx3d/*.cpp ${ROOT}/imagefx/*.h ${ROOT}/imagefx/*.cpp
  ${ROOT}/paint/*.h ${ROOT}/paint/*.cpp ${ROOT}/panels/*.h ${ROOT}/panels/*.cpp
  ${ROOT}/media/*.h ${ROOT}/media/*.cpp ${ROOT}/player/*.h ${ROOT}/player/*.cpp)
set(bad "")
foreach(f ${sources})
  if(f MATCHES "/tests/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line ${lines})
    if(line MATCHES "<(Q[A-Za-z]+|EGL/|X11/|libav|libsw|alsa/|lame/|ft2build|freetype|fontconfig/|clipper|polyclipping)")
      list(APPEND bad "${f}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " msg)
  message(FATAL_ERROR "Only platform/ may include these headers:\n  ${msg}")
endif()
message(STATUS "include boundary holds (${CMAKE_MATCH_COUNT} files checked)")
