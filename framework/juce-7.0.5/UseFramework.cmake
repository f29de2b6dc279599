# Builds the plug-in against the framework with our changes (README.md beside this file):
# checks the installed framework (FrameworkPin.cmake), writes the patched copies into the
# build tree and has the framework's targets compile them instead of the originals.
# Included by the top-level CMakeLists.txt after juce_add_plugin, with JUCE_MODULES_DIR
# set by find_package(JUCE).
include(${CMAKE_CURRENT_LIST_DIR}/FrameworkPin.cmake)
vyk_check_framework(${JUCE_MODULES_DIR})

# The text of the framework's unit file `unit` (relative to the modules folder) with each
# of the `patched` files it includes (relative to the unit's module) taken from the copy
# beside it, and every other include naming the installed framework's file by full path.
function(vyk_framework_unit_text unit out)
  get_filename_component(_module ${unit} DIRECTORY)
  vyk_read_framework_text(${JUCE_MODULES_DIR} ${unit} _text)
  string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${JUCE_MODULES_DIR}/${_module}/\\1\"" _text "${_text}")
  foreach(_file IN LISTS ARGN)
    string(REPLACE "${JUCE_MODULES_DIR}/${_module}/${_file}" "${_file}" _text "${_text}")
  endforeach()
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

# A framework client file with our changes replaces the framework's own in a plug-in
# format's wrapper target.
function(vyk_use_patched_framework_file wrapper_target source patch copy)
  vyk_patch_framework_file(${JUCE_MODULES_DIR} ${source} ${patch} ${copy})
  set_property(TARGET ${wrapper_target} PROPERTY INTERFACE_SOURCES ${copy})
endfunction()

# The string pool (StringPool.patch): the global pool, which holds every identifier and
# XML name of the process, finds its strings through a hash table instead of a binary
# search comparing them character by character; a state names some twelve thousand
# attributes. The module is compiled from a copy of its unit file beside the patched file.
set(_vyk_core_copy ${CMAKE_BINARY_DIR}/juce_core_patched)
vyk_patch_framework_file(${JUCE_MODULES_DIR} juce_core/text/juce_StringPool.cpp StringPool.patch
  ${_vyk_core_copy}/text/juce_StringPool.cpp)
vyk_framework_unit_text(juce_core/juce_core.cpp _vyk_unit text/juce_StringPool.cpp)
vyk_write_if_changed(${_vyk_core_copy}/juce_core.cpp "${_vyk_unit}")
set_property(TARGET juce_core PROPERTY INTERFACE_SOURCES ${_vyk_core_copy}/juce_core.cpp)

# The message manager's lock (MessageManagerLock.patch): a thread that gains it waits for
# the message thread to leave the callback that granted it before it goes on, so the lock
# is never destroyed while that callback still signals its event. The module is compiled
# from a copy of its unit file beside the patched file.
set(_vyk_events_copy ${CMAKE_BINARY_DIR}/juce_events_patched)
vyk_patch_framework_file(${JUCE_MODULES_DIR} juce_events/messages/juce_MessageManager.cpp MessageManagerLock.patch
  ${_vyk_events_copy}/messages/juce_MessageManager.cpp)
vyk_framework_unit_text(juce_events/juce_events.cpp _vyk_unit messages/juce_MessageManager.cpp)
vyk_write_if_changed(${_vyk_events_copy}/juce_events.cpp "${_vyk_unit}")
get_target_property(_vyk_events_sources juce_events INTERFACE_SOURCES)
list(TRANSFORM _vyk_events_sources REPLACE ".*/juce_events\\.cpp$" "${_vyk_events_copy}/juce_events.cpp")
set_property(TARGET juce_events PROPERTY INTERFACE_SOURCES ${_vyk_events_sources})

# The parameter value tree state (ValueTreeState.patch and, for its class,
# ValueTreeStateHeader.patch): its adapters live in blocks found through a hash of the
# IDs, its flush walks them only after a change, and a parameter gets its child in the
# state tree only when asked for as a value. The patched header sits in a copy of the
# module's header folder, which comes before the framework's modules folder on every
# include path that has it (the class's layout changes, so every file must see the same
# one); the module's unit file is copied as the core's above.
set(_vyk_processors_copy ${CMAKE_BINARY_DIR}/juce_audio_processors_patched)
set(_vyk_patched_headers ${CMAKE_BINARY_DIR}/juce_patched_headers)
set(_vyk_processors_units)
set(_vyk_processors_headers)
# A class of the module with our change: its code (`unit_file`, which the module's unit
# file includes) and its header (`header`, which the module's header includes), each
# patched; the header then goes into the copy of the module's header folder.
function(vyk_patch_processors_class unit_file unit_patch header header_patch)
  vyk_patch_framework_file(${JUCE_MODULES_DIR} juce_audio_processors/${unit_file} ${unit_patch}
    ${_vyk_processors_copy}/${unit_file})
  vyk_patch_framework_file(${JUCE_MODULES_DIR} juce_audio_processors/${header} ${header_patch}
    ${_vyk_patched_headers}/juce_audio_processors/${header})
  set(_vyk_processors_units ${_vyk_processors_units} ${unit_file} PARENT_SCOPE)
  set(_vyk_processors_headers ${_vyk_processors_headers} ${header} PARENT_SCOPE)
endfunction()
vyk_patch_processors_class(utilities/juce_AudioProcessorValueTreeState.cpp ValueTreeState.patch
  utilities/juce_AudioProcessorValueTreeState.h ValueTreeStateHeader.patch)
# A header patched by an earlier configure and no longer would still come first: gone.
file(GLOB_RECURSE _vyk_written RELATIVE ${_vyk_patched_headers}/juce_audio_processors ${_vyk_patched_headers}/juce_audio_processors/*)
foreach(_vyk_file IN LISTS _vyk_written)
  if(NOT _vyk_file IN_LIST _vyk_processors_headers AND NOT _vyk_file STREQUAL "juce_audio_processors.h")
    file(REMOVE ${_vyk_patched_headers}/juce_audio_processors/${_vyk_file})
  endif()
endforeach()
vyk_framework_unit_text(juce_audio_processors/juce_audio_processors.h _vyk_unit ${_vyk_processors_headers})
vyk_write_if_changed(${_vyk_patched_headers}/juce_audio_processors/juce_audio_processors.h "${_vyk_unit}")
get_property(_vyk_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(_vyk_target IN LISTS _vyk_targets)
  get_target_property(_vyk_dirs ${_vyk_target} INTERFACE_INCLUDE_DIRECTORIES)
  if(_vyk_dirs AND "${JUCE_MODULES_DIR}" IN_LIST _vyk_dirs)
    set_property(TARGET ${_vyk_target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${_vyk_patched_headers} ${_vyk_dirs})
  endif()
endforeach()
vyk_framework_unit_text(juce_audio_processors/juce_audio_processors.cpp _vyk_unit ${_vyk_processors_units})
string(REPLACE "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.h"
  "${_vyk_patched_headers}/juce_audio_processors/juce_audio_processors.h" _vyk_unit "${_vyk_unit}")
vyk_write_if_changed(${_vyk_processors_copy}/juce_audio_processors.cpp "${_vyk_unit}")
get_target_property(_vyk_processors_sources juce_audio_processors INTERFACE_SOURCES)
list(TRANSFORM _vyk_processors_sources REPLACE ".*/juce_audio_processors\\.cpp$"
  "${_vyk_processors_copy}/juce_audio_processors.cpp")
set_property(TARGET juce_audio_processors PROPERTY INTERFACE_SOURCES ${_vyk_processors_sources})

# The Linux window (LinuxWindowing.patch: the vblank timer sleeps while the window has
# nothing to paint, so an editor at rest does not wake the message thread a hundred times
# a second) and its X event dispatch (LinuxXEvents.patch: events Xlib queued while the
# message thread waited for a reply are dispatched too, so a drag's button release is
# never left waiting for the next X event).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(_vyk_gui_copy ${CMAKE_BINARY_DIR}/juce_gui_basics_patched)
  vyk_patch_framework_file(${JUCE_MODULES_DIR} juce_gui_basics/native/juce_linux_Windowing.cpp LinuxWindowing.patch
    ${_vyk_gui_copy}/native/juce_linux_Windowing.cpp)
  vyk_patch_framework_file(${JUCE_MODULES_DIR} juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp LinuxXEvents.patch
    ${_vyk_gui_copy}/native/x11/juce_linux_XWindowSystem.cpp)
  vyk_framework_unit_text(juce_gui_basics/juce_gui_basics.cpp _vyk_unit
    native/juce_linux_Windowing.cpp native/x11/juce_linux_XWindowSystem.cpp)
  vyk_write_if_changed(${_vyk_gui_copy}/juce_gui_basics.cpp "${_vyk_unit}")
  set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES ${_vyk_gui_copy}/juce_gui_basics.cpp)
endif()

# The format clients (host positions, message thread, checked host input, parameter
# tables; LV2Client.patch and VST3Wrapper.patch) replace the framework's own.
if(TARGET VykMarquill2_LV2)
  vyk_use_patched_framework_file(juce_audio_plugin_client_LV2
    juce_audio_plugin_client/LV2/juce_LV2_Client.cpp LV2Client.patch
    ${CMAKE_BINARY_DIR}/lv2/VykLV2Client.cpp)
endif()
if(TARGET VykMarquill2_VST3)
  vyk_use_patched_framework_file(juce_audio_plugin_client_VST3
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp VST3Wrapper.patch
    ${CMAKE_BINARY_DIR}/vst3/VykVST3Wrapper.cpp)
endif()

# The framework's units compile in the shared code with our warning flags. Two warnings
# they give are the framework's own and are turned off on its units only: GCC 12's
# -Wdangling-pointer in the listener list (a false positive: the list's iterator takes
# its own address out of the list before it returns), and Debian's note in the format
# clients' setting checks that the shared code, built once for every format, names no
# LV2 URI (-Wcpp; the LV2 target names it, in the top-level CMakeLists.txt). Our own
# files keep every warning.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Wdangling-pointer VYK_CXX_HAS_DANGLING_POINTER_WARNING)
get_property(_vyk_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(_vyk_target IN LISTS _vyk_targets)
  if(NOT _vyk_target MATCHES "^juce_")
    continue()
  endif()
  get_target_property(_vyk_units ${_vyk_target} INTERFACE_SOURCES)
  if(NOT _vyk_units)
    continue()
  endif()
  list(FILTER _vyk_units INCLUDE REGEX "^[^$<>]*\\.(cpp|mm|c)$")
  set(_vyk_flags)
  if(VYK_CXX_HAS_DANGLING_POINTER_WARNING)
    list(APPEND _vyk_flags -Wno-dangling-pointer)
  endif()
  if(_vyk_target MATCHES "^juce_audio_plugin_client")
    list(APPEND _vyk_flags -Wno-cpp)
  endif()
  if(_vyk_units AND _vyk_flags)
    set_property(SOURCE ${_vyk_units} DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS ${_vyk_flags})
  endif()
endforeach()
