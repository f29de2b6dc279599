# Run by `cmake --install`: copies the built plug-ins into their folders. An earlier
# install of the same bundle is removed first, so no file of an older build stays
# behind inside it. Expects VYK_INSTALL_<VST3|LV2|BIN>_SOURCE, the built bundles and
# program (empty for a format that is not built).
include("${CMAKE_CURRENT_LIST_DIR}/VykInstallDirs.cmake")
vyk_install_dirs(VYK_VST3_DEST VYK_LV2_DEST VYK_BIN_DEST)
vyk_installed_names(VYK_VST3_NAME VYK_LV2_NAME VYK_BIN_NAME)

# Nothing is replaced unless everything is there to replace it with, under the names
# an uninstall removes.
foreach(kind VST3 LV2 BIN)
  set(source "${VYK_INSTALL_${kind}_SOURCE}")
  if(source STREQUAL "")
    continue()
  endif()
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} is missing: build the plug-ins before installing them.")
  endif()
  get_filename_component(name "${source}" NAME)
  if(NOT name STREQUAL VYK_${kind}_NAME)
    message(FATAL_ERROR "${source} is not named ${VYK_${kind}_NAME}, which an uninstall would remove.")
  endif()
endforeach()

foreach(kind VST3 LV2 BIN)
  set(source "${VYK_INSTALL_${kind}_SOURCE}")
  if(source STREQUAL "")
    continue()
  endif()
  set(dest "${VYK_${kind}_DEST}")
  file(REMOVE_RECURSE "$ENV{DESTDIR}${dest}/${VYK_${kind}_NAME}")
  if(IS_DIRECTORY "${source}")
    file(INSTALL DESTINATION "${dest}" TYPE DIRECTORY FILES "${source}" USE_SOURCE_PERMISSIONS)
  else()
    file(INSTALL DESTINATION "${dest}" TYPE PROGRAM FILES "${source}")
  endif()
endforeach()
