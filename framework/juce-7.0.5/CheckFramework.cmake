# What configure does with the framework before it compiles any of it, on its own:
#   cmake -DMODULES_DIR=<JUCE modules folder> -DOUT_DIR=<folder> -P CheckFramework.cmake
# checks the version and every original's checksum, then writes every patched file under
# OUT_DIR (by its path in the modules folder). With -DPATCH=<one of this folder's
# patches>, only that patch is applied, without the checks, to show that it applies
# exactly or not at all. Fails with configure's message where configure would stop.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/FrameworkPin.cmake)

if(NOT MODULES_DIR OR NOT OUT_DIR)
  message(FATAL_ERROR "Run as: cmake -DMODULES_DIR=<JUCE modules folder> -DOUT_DIR=<folder> "
                      "[-DPATCH=<patch>] -P CheckFramework.cmake")
endif()

if(NOT PATCH)
  vyk_check_framework(${MODULES_DIR})
endif()
set(_pairs ${VYK_FRAMEWORK_PATCHES})
set(_applied 0)
while(_pairs)
  list(POP_FRONT _pairs _source _patch)
  if(NOT PATCH OR PATCH STREQUAL _patch)
    vyk_patch_framework_file(${MODULES_DIR} ${_source} ${_patch} ${OUT_DIR}/${_source})
    math(EXPR _applied "${_applied} + 1")
  endif()
endwhile()
if(_applied EQUAL 0)
  message(FATAL_ERROR "No patch named ${PATCH} in ${VYK_FRAMEWORK_FOLDER}")
endif()
message(STATUS "JUCE ${VYK_FRAMEWORK_VERSION} at ${MODULES_DIR}: ${_applied} patch(es) applied exactly")
