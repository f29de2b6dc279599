# Run by scripts/uninstall.sh: removes what an install with the same prefix and DESTDIR
# put in place, the two bundles and the program, and nothing else. The plug-in folders
# themselves stay. It needs no build tree: run through a build tree's
# vyk_uninstall.cmake it also knows the build's VYK_INSTALL_<VST3|LV2|BIN>_DIR, run on
# its own (cmake -DCMAKE_INSTALL_PREFIX=... -P) it takes the default folders.
include("${CMAKE_CURRENT_LIST_DIR}/VykInstallDirs.cmake")
vyk_install_dirs(VYK_VST3_DEST VYK_LV2_DEST VYK_BIN_DEST)
vyk_installed_names(VYK_VST3_NAME VYK_LV2_NAME VYK_BIN_NAME)

foreach(kind VST3 LV2 BIN)
  set(path "$ENV{DESTDIR}${VYK_${kind}_DEST}/${VYK_${kind}_NAME}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE_RECURSE "${path}")
  endif()
endforeach()
