# The include rules of the system's code, checked over every non-test source when the build is
# configured (the top CMakeLists.txt includes this file) and again by the test
# platform.include_boundary (cmake -DROOT=<source folder> -P this file), which sees edits made
# since. A violation fails either.
#
# 1. Only platform/ includes the system headers of Qt, EGL, X11, FFmpeg, ALSA, LAME, FreeType,
#    fontconfig and Clipper.
# 2. Folders are layers and includes run downward:
#      platform/  <-  geometry/  <-  model/ paint/ gif/ media/ formfx/ fx3d/ imagefx/
#                 <-  tools/ panels/  <-  shell/
#    platform/ includes none of the system's folders, geometry/ only platform/, the middle
#    folders neither tools/, panels/ nor shell/ (among themselves they may), tools/ and panels/
#    everything below them and each other but never shell/, and shell/ everything. player/ uses
#    platform/ and gif/ only. Tests (any file under a tests/ folder) are not checked: they may
#    start the whole program from any folder.

# What the design really needs of a higher folder, as "<including file regex>|<included header
# regex>". Anything else that reaches up belongs in the lower folder as a small interface that
# the higher one installs (as geometry/StatusText.h, geometry/CanvasWindow.h and
# geometry/CanvasRubberBand.h are installed).
set(VEXALOOM_UPWARD_ALLOWED
  # The scene embeds its tool manager: it builds the tools, hands them the canvas's input, and
  # every object carries its edit handles.
  "^model/|^tools/(ToolManager|Tool|ToolGroup|GraphHandles)\\.h$"
  # The scene owns the time line's tree of rows and its key selection; objects, groups, key sets
  # and the painter build and find their own rows.
  "^(model|paint)/|^panels/(TCItem|TimeLineSelection|ObjectVisitor)\\.h$"
)

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

function(vexaloom_check_include_boundary root)
  set(folders platform geometry model paint gif media formfx fx3d imagefx tools panels shell player)
  set(system_folders ${folders})
  set(globs "")
  foreach(folder ${folders})
    list(APPEND globs ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources RELATIVE ${root} ${globs})

  # Which folders each folder may include besides itself.
  set(may_platform "")
  set(may_geometry platform)
  set(middle model paint gif media formfx fx3d imagefx)
  foreach(folder ${middle})
    set(may_${folder} platform geometry ${middle})
  endforeach()
  set(may_tools platform geometry ${middle} panels)
  set(may_panels platform geometry ${middle} tools)
  set(may_shell ${folders})
  set(may_player platform gif)

  set(bad_system "")
  set(bad_layer "")
  set(checked 0)
  foreach(f ${sources})
    if(f MATCHES "/tests/")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "^[^/]+" from ${f})
    file(STRINGS ${root}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(NOT from STREQUAL "platform" AND line MATCHES "<(Q[A-Za-z]+|EGL/|X11/|libav|libsw|alsa/|lame/|ft2build|freetype|fontconfig/|clipper|polyclipping)")
        list(APPEND bad_system "${f}: ${line}")
      endif()
      if(NOT line MATCHES "\"(([^/\"]+)/[^\"]+)\"")
        continue()
      endif()
      set(header ${CMAKE_MATCH_1})
      set(to ${CMAKE_MATCH_2})
      if(to STREQUAL from OR NOT to IN_LIST system_folders OR to IN_LIST may_${from})
        continue()
      endif()
      set(allowed FALSE)
      foreach(entry ${VEXALOOM_UPWARD_ALLOWED})
        string(REPLACE "|^" ";^" pair "${entry}")
        list(GET pair 0 file_regex)
        list(GET pair 1 header_regex)
        if(f MATCHES "${file_regex}" AND header MATCHES "${header_regex}")
          set(allowed TRUE)
          break()
        endif()
      endforeach()
      if(NOT allowed)
        list(APPEND bad_layer "${f}: ${line}")
      endif()
    endforeach()
  endforeach()

  set(msg "")
  if(bad_system)
    list(JOIN bad_system "\n  " text)
    string(APPEND msg "Only platform/ may include these headers:\n  ${text}\n")
  endif()
  if(bad_layer)
    list(JOIN bad_layer "\n  " text)
    string(APPEND msg "These includes reach up a layer (see cmake/CheckIncludeBoundary.cmake):\n  ${text}\n")
  endif()
  if(msg)
    message(FATAL_ERROR "${msg}")
  endif()
  message(STATUS "include boundary holds (${checked} files checked)")
endfunction()

if(DEFINED ROOT)
  vexaloom_check_include_boundary(${ROOT})
else()
  vexaloom_check_include_boundary(${CMAKE_SOURCE_DIR})
endif()

cmake_policy(POP)
