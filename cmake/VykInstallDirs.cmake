# Where an install puts the plug-ins, and under which names. Worked out when installing,
# so that `cmake --install --prefix` and DESTDIR apply.
include("${CMAKE_CURRENT_LIST_DIR}/VykProduct.cmake")

# The names of the VST3 bundle, the LV2 bundle and the standalone program in their folders.
function(vyk_installed_names out_vst3 out_lv2 out_bin)
  set(${out_vst3} "${VYK_PRODUCT_NAME}.vst3" PARENT_SCOPE)
  set(${out_lv2} "${VYK_PRODUCT_NAME}.lv2" PARENT_SCOPE)
  set(${out_bin} "${VYK_PRODUCT_NAME}" PARENT_SCOPE)
endfunction()

# With the home folder as prefix (the default) the bundles go where hosts look for a
# user's plug-ins: ~/.vst3, ~/.lv2 and ~/.local/bin. Under any other prefix they take
# the usual system layout: lib/vst3, lib/lv2 and bin. VYK_INSTALL_VST3_DIR,
# VYK_INSTALL_LV2_DIR and VYK_INSTALL_BIN_DIR set a folder of their own; a relative
# one is taken under the prefix.
function(vyk_install_dirs out_vst3 out_lv2 out_bin)
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  get_filename_component(prefix_real "${prefix}" REALPATH)
  set(home_real "")
  if(NOT "$ENV{HOME}" STREQUAL "")
    get_filename_component(home_real "$ENV{HOME}" REALPATH)
  endif()

  if(prefix_real STREQUAL home_real)
    set(vst3 ".vst3")
    set(lv2 ".lv2")
    set(bin ".local/bin")
  else()
    set(vst3 "lib/vst3")
    set(lv2 "lib/lv2")
    set(bin "bin")
  endif()

  foreach(kind vst3 lv2 bin)
    string(TOUPPER "${kind}" upper)
    if(NOT "${VYK_INSTALL_${upper}_DIR}" STREQUAL "")
      set(${kind} "${VYK_INSTALL_${upper}_DIR}")
    endif()
    if(NOT IS_ABSOLUTE "${${kind}}")
      set(${kind} "${prefix}/${${kind}}")
    endif()
  endforeach()

  set(${out_vst3} "${vst3}" PARENT_SCOPE)
  set(${out_lv2} "${lv2}" PARENT_SCOPE)
  set(${out_bin} "${bin}" PARENT_SCOPE)
endfunction()
