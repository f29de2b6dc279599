# Installing the plug-ins for the current user without root: the VST3 bundle into
# ~/.vst3, the LV2 bundle into ~/.lv2 and the standalone program into ~/.local/bin.
# CMAKE_INSTALL_PREFIX (or `cmake --install --prefix`) other than the home folder
# installs into <prefix>/lib/vst3, <prefix>/lib/lv2 and <prefix>/bin instead; DESTDIR
# stages as usual. scripts/install.sh and scripts/uninstall.sh wrap both directions.
if(APPLE OR WIN32)
  return()
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND NOT "$ENV{HOME}" STREQUAL "")
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}" CACHE PATH "Install path prefix, prepended onto install directories." FORCE)
endif()

set(VYK_INSTALL_VST3_DIR "" CACHE STRING "Folder for the VST3 bundle; relative: under the prefix; empty: .vst3 under the home folder, lib/vst3 elsewhere")
set(VYK_INSTALL_LV2_DIR "" CACHE STRING "Folder for the LV2 bundle; relative: under the prefix; empty: .lv2 under the home folder, lib/lv2 elsewhere")
set(VYK_INSTALL_BIN_DIR "" CACHE STRING "Folder for the standalone program; relative: under the prefix; empty: .local/bin under the home folder, bin elsewhere")

set(_vyk_settings "")
foreach(_dir VST3 LV2 BIN)
  string(APPEND _vyk_settings "set(VYK_INSTALL_${_dir}_DIR \"${VYK_INSTALL_${_dir}_DIR}\")\n")
endforeach()
set(_vyk_install_code "${_vyk_settings}")

foreach(_kind VST3 LV2 BIN)
  if(_kind STREQUAL "BIN")
    set(_target VykMarquill2_Standalone)
  else()
    set(_target VykMarquill2_${_kind})
  endif()
  if(TARGET ${_target})
    string(APPEND _vyk_install_code
      "set(VYK_INSTALL_${_kind}_SOURCE \"$<GENEX_EVAL:$<TARGET_PROPERTY:${_target},JUCE_PLUGIN_ARTEFACT_FILE>>\")\n")
  endif()
endforeach()

install(CODE "${_vyk_install_code}include(\"${CMAKE_CURRENT_LIST_DIR}/VykInstallPlugins.cmake\")"
  COMPONENT plugins)

# Uninstalling reads the same folder settings: cmake [-DCMAKE_INSTALL_PREFIX=...] -P <build>/vyk_uninstall.cmake
file(WRITE "${CMAKE_BINARY_DIR}/vyk_uninstall.cmake"
  "if(NOT DEFINED CMAKE_INSTALL_PREFIX)\n  set(CMAKE_INSTALL_PREFIX \"${CMAKE_INSTALL_PREFIX}\")\nendif()\n"
  "${_vyk_settings}include(\"${CMAKE_CURRENT_LIST_DIR}/VykUninstallPlugins.cmake\")\n")

# Installs from this build tree into a temporary home and has the hosting test find
# and load the plug-ins there.
if(VYK_BUILD_TESTS AND TARGET vyk_tests_hosting AND TARGET VykMarquill2_Standalone)
  add_test(NAME vyk_install
    COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install_test.sh"
      "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:vyk_tests_hosting>"
      "$<GENEX_EVAL:$<TARGET_PROPERTY:VykMarquill2_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
      "$<GENEX_EVAL:$<TARGET_PROPERTY:VykMarquill2_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
      "$<TARGET_FILE:VykMarquill2_Standalone>")
endif()
