# Writes OUT, a C++ source that holds the resource scripts FILES ("|"-separated) as strings,
# so that the program's menus and dialogs are part of its binary.
string(REPLACE "|" ";" files "${FILES}")
set(body "// Generated from resources/ui/ by cmake/EmbedResourceScripts.cmake; do not edit.\n")
string(APPEND body "const char* const* VexaloomEmbeddedResourceScripts()\n{\n    static const char* const scripts[] = {\n")
foreach(file IN LISTS files)
  if(file)
    file(READ "${file}" text)
    string(APPEND body "        R\"vxr(${text})vxr\",\n")
  endif()
endforeach()
string(APPEND body "        nullptr};\n    return scripts;\n}\n")
file(WRITE "${OUT}.tmp" "${body}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
