# Fails when a source file includes a header from a layer above its own.
# Layers, bottom to top: core <- engines <- plugin <- gui. Only the processor may reach the
# editor's header, for createEditor.
# Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.22)

set(_rank_core 0)
set(_rank_engines 1)
set(_rank_plugin 2)
set(_rank_gui 3)
set(_allowed_upward "plugin/PluginProcessor.cpp")

set(_violations "")
foreach(_layer core engines plugin gui)
  file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/${_layer}/*.h ${ROOT}/${_layer}/*.cpp)
  foreach(_file ${_files})
    file(STRINGS ${ROOT}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line ${_includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _target "${_line}")
      string(REGEX MATCH "^[a-z]+" _target_layer "${_target}")
      if(NOT DEFINED _rank_${_target_layer})
        continue()
      endif()
      if(_rank_${_target_layer} GREATER _rank_${_layer})
        if(_file IN_LIST _allowed_upward AND _target_layer STREQUAL "gui")
          continue()
        endif()
        list(APPEND _violations "${_file} includes ${_target}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_violations)
  list(JOIN _violations "\n  " _text)
  message(FATAL_ERROR "Includes against the layer order:\n  ${_text}")
endif()
message(STATUS "Layer order kept")
