# Fails when a source file includes a header from a layer above its own, or when a
# panel outside the editor shell reaches the editor or the processor directly.
# Layers, bottom to top: core <- engines <- plugin <- gui. Only the processor may reach the
# editor's header, for createEditor.
# Inside gui, bottom to top: lookandfeel (colours' looks, icons, shared texts) <- base
# (panel base, shared controls, the actions panels may ask for) <- the areas sequencer,
# modulation, midifx and performance <- shell (window, main panel, menus, and the panels
# that put areas together). A folder includes its own headers and those of the folders
# below it: an area never includes another area nor the shell, base never includes an
# area, lookandfeel nothing else of gui. The shell may include every part, since it
# assembles the editor. What an area needs of another it asks through gui/base
# (VykEditorActions, VykSeqAreaActions).
# Below the shell nothing includes the processor's header nor looks for the editor's
# class: the panels reach the editor through VykEditorActions (gui/base/EditorActions.h).
# Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.22)

set(_rank_core 0)
set(_rank_engines 1)
set(_rank_plugin 2)
set(_rank_gui 3)
set(_allowed_upward "plugin/PluginProcessor.cpp")

set(_gui_rank_lookandfeel 0)
set(_gui_rank_base 1)
set(_gui_rank_sequencer 2)
set(_gui_rank_modulation 2)
set(_gui_rank_midifx 2)
set(_gui_rank_performance 2)
set(_gui_rank_shell 3)

set(_violations "")
foreach(_layer core engines plugin gui)
  file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/${_layer}/*.h ${ROOT}/${_layer}/*.cpp)
  foreach(_file ${_files})
    set(_gui_folder "")
    if(_layer STREQUAL "gui")
      string(REGEX REPLACE "^gui/([^/]+)/.*" "\\1" _gui_folder "${_file}")
      if(NOT DEFINED _gui_rank_${_gui_folder})
        list(APPEND _violations "${_file} lies in no known part of gui/")
        continue()
      endif()
    endif()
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
      elseif(_gui_folder AND NOT _gui_folder STREQUAL "shell")
        string(REGEX REPLACE "^gui/([^/]+)/.*" "\\1" _target_folder "${_target}")
        if(_target_layer STREQUAL "gui" AND NOT _target_folder STREQUAL _gui_folder
           AND NOT _gui_rank_${_target_folder} LESS _gui_rank_${_gui_folder})
          list(APPEND _violations "${_file} includes ${_target}")
        elseif(_target STREQUAL "plugin/PluginProcessor.h")
          list(APPEND _violations "${_file} includes ${_target} (ask VykEditorActions instead)")
        endif()
      endif()
    endforeach()
    if(_gui_folder AND NOT _gui_folder STREQUAL "shell")
      file(STRINGS ${ROOT}/${_file} _lookups REGEX "VykmarQuill2_freeAudioProcessor|findParentComponentOfClass<juce::AudioProcessorEditor>")
      if(_lookups)
        list(APPEND _violations "${_file} names the editor or the processor (ask VykEditorActions instead)")
      endif()
    endif()
  endforeach()
endforeach()

if(_violations)
  list(JOIN _violations "\n  " _text)
  message(FATAL_ERROR "Against the layer order:\n  ${_text}")
endif()
message(STATUS "Layer order kept")

# Parameter IDs are spelled once, in their declarations (core/UnitParams.cpp, with the
# slot suffixes in core/ParamDecl.cpp); everything else takes them from there, never from
# string literals: a literal in a parameter family, or a slot or unit suffix, outside a
# comment fails. Not IDs: the scale unit's table key (a tree property) and the effect
# units' family prefix, which the rack lock keeps.
set(_declarations "core/UnitParams.cpp" "core/ParamDecl.cpp")
set(_id_literal "\"((seq|darkseq|seqctrl|hexa|m5816|step16|euclid|mod[0-9]?|mod_unit|mod_macro|fx|snapshot|miditrig|record|rnd)_[a-z0-9_]*|_(modsrc|moddep|lfo|plfo|slfo|mpenv|sah)[a-z0-9_]*)\"")
set(_not_params "\"fx_scale_table\"" "\"fx_\"")
set(_literals "")
file(GLOB_RECURSE _id_files RELATIVE ${ROOT} ${ROOT}/gui/*.h ${ROOT}/gui/*.cpp ${ROOT}/plugin/*.h ${ROOT}/plugin/*.cpp
     ${ROOT}/engines/*.h ${ROOT}/engines/*.cpp ${ROOT}/core/*.h ${ROOT}/core/*.cpp)
list(REMOVE_ITEM _id_files ${_declarations})
foreach(_file ${_id_files})
  file(STRINGS ${ROOT}/${_file} _lines REGEX "${_id_literal}")
  foreach(_line ${_lines})
    string(REGEX REPLACE "//.*$" "" _code "${_line}")
    foreach(_not ${_not_params})
      string(REPLACE "${_not}" "" _code "${_code}")
    endforeach()
    if(_code MATCHES "${_id_literal}")
      list(APPEND _literals "${_file}: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endforeach()

if(_literals)
  list(JOIN _literals "\n  " _text)
  message(FATAL_ERROR "Parameter IDs spelled as literals outside their declarations:\n  ${_text}")
endif()
message(STATUS "No parameter ID literals outside their declarations")
