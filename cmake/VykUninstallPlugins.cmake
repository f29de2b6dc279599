# Run by scripts/uninstall.sh (through the build tree's vyk_uninstall.cmake): removes
# what an install with the same prefix and DESTDIR put in place, the two bundles and
# the program, and nothing else. The plug-in folders themselves stay.
# Expects VYK_INSTALLED_<VST3|LV2|BIN>_NAME (empty for a format that is not built).
include("${CMAKE_CURRENT_LIST_DIR}/VykInstallDirs.cmake")
vyk_install_dirs(VYK_VST3_DEST VYK_LV2_DEST VYK_BIN_DEST)

foreach(kind VST3 LV2 BIN)
  set(name "${VYK_INSTALLED_${kind}_NAME}")
  if(name STREQUAL "")
    continue()
  endif()
  set(path "$ENV{DESTDIR}${VYK_${kind}_DEST}/${name}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE_RECURSE "${path}")
  endif()
endforeach()
