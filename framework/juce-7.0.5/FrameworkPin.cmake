# The framework our changes are made for: its version, every original file we patch,
# rewrite or reach into with the SHA-256 of its text (CR removed), and the two steps that
# run before anything is compiled from them:
# - vyk_check_framework: the version and every original's checksum, or configure stops
#   with one message that names the file;
# - vyk_patch_framework_file: a patch applied exactly (no fuzz, no offset), or configure
#   stops with patch's own report.
# Used by the project (UseFramework.cmake) and by `cmake -P CheckFramework.cmake`.
# What each change does and why we carry it: README.md beside this file.

set(VYK_FRAMEWORK_VERSION 7.0.5)
set(VYK_FRAMEWORK_FOLDER ${CMAKE_CURRENT_LIST_DIR})

# Pairs: file (relative to the modules folder), SHA-256 of its text with CR removed.
set(VYK_FRAMEWORK_ORIGINALS
  # The version, which the checksums below belong to.
  juce_core/system/juce_StandardHeader.h                                be921f029107db9a065da8581ea62300bf9b90891f9b4531b98465e17fb689fa
  # Patched (VYK_FRAMEWORK_PATCHES).
  juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp                   68ba5f348a5eac707d94747a710e8493748615d2feccf958b3a454e09624664a
  juce_audio_plugin_client/LV2/juce_LV2_Client.cpp                      e48de14dda826ae8de0fa29de86afde28004c3ad708b4603871f64bda69f651e
  juce_audio_processors/utilities/juce_AudioProcessorValueTreeState.cpp d269e171f33ec83380e8e9f0315cc1342bbf037f53d1a482ac29a8705270219d
  juce_audio_processors/utilities/juce_AudioProcessorValueTreeState.h   7dd9a472c06e1e35349f6a170cdc05b2e7f04bb54007e7919eac9f2103c4a1d0
  juce_core/text/juce_StringPool.cpp                                    eb21bef5cc06d39024e6afb5b66934adfb14a85697b532634f6c434584d023a1
  juce_gui_basics/native/juce_linux_Windowing.cpp                       88d74adc8431024dd4a56f16f24aa20ec20b88f17a6f6ad037ebeffc104b242b
  juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp               80cd803c87727a5014953add49e8164596c0eaedbe2cea1f9b841ef375f11a58
  juce_events/messages/juce_MessageManager.cpp                          868e1693e10b9d579ba0317bbb04b38921f273edc0c461b70c6fa2155c87f1a8
  # Rewritten at configure time to include the patched copies instead of the originals.
  juce_core/juce_core.cpp                                               8594f7f999955730a0ee2ce40c31eac69e4e28a73572ccfda9c7bb236557ce0a
  juce_events/juce_events.cpp                                           daa90cafbd500e861549aab7862ea9746476aed10b0b8f36ffb4497ebbea1239
  juce_audio_processors/juce_audio_processors.h                         9c62d07583a4924fea8c71222cae99e4df5e6083c59d83ec9bfc0aa9c56b150d
  juce_audio_processors/juce_audio_processors.cpp                       efe322b37927a541e37f13ae8483c53e5305b0d8d8c4b1077fd477f8ddda4b36
  juce_gui_basics/juce_gui_basics.cpp                                   4a2181a063232d954dda8fde4fffe0f0e5aa5cbf102a324666db6193b39e8927
  # Reached into without a patch: core/UntrustedXml.cpp names the element's private
  # attribute and child lists; core/SnapshotTree.cpp (PropertyCursor) reads a tree's
  # properties as the set's array of named values (checked when it runs).
  juce_core/xml/juce_XmlElement.h                                       5e4af075e65ad06f8aea2974e9b243fbfb99bc747aa696a5536b73816843dc58
  juce_core/containers/juce_NamedValueSet.h                             2de4a945b75ff1730c65b30968b7ea5d7891f7ec996a514dc78bf2b2d01c262a)

# Pairs: patched file (relative to the modules folder), patch (in this folder).
set(VYK_FRAMEWORK_PATCHES
  juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp                    VST3Wrapper.patch
  juce_audio_plugin_client/LV2/juce_LV2_Client.cpp                       LV2Client.patch
  juce_audio_processors/utilities/juce_AudioProcessorValueTreeState.cpp  ValueTreeState.patch
  juce_audio_processors/utilities/juce_AudioProcessorValueTreeState.h    ValueTreeStateHeader.patch
  juce_core/text/juce_StringPool.cpp                                     StringPool.patch
  juce_gui_basics/native/juce_linux_Windowing.cpp                        LinuxWindowing.patch
  juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp                LinuxXEvents.patch
  juce_events/messages/juce_MessageManager.cpp                           MessageManagerLock.patch)

set(_vyk_framework_advice "Install JUCE ${VYK_FRAMEWORK_VERSION} (Debian's juce-modules-source \
${VYK_FRAMEWORK_VERSION}) and point find_package at it, or port our changes to this framework \
as framework/juce-7.0.5/README.md describes (a new folder for its version, patches made \
again, checksums recorded).")

# The text of a framework file as the patches see it: CR removed.
function(vyk_read_framework_text modules_dir file out)
  if(NOT EXISTS ${modules_dir}/${file})
    message(FATAL_ERROR "The framework at ${modules_dir} has no ${file}, which this plug-in's "
                        "framework changes need. ${_vyk_framework_advice}")
  endif()
  file(READ ${modules_dir}/${file} _text)
  string(REPLACE "\r" "" _text "${_text}")
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

# Writes `text` to `path` only when it differs from what is there, so that configuring
# again compiles nothing again.
function(vyk_write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

# Stops unless `modules_dir` holds JUCE 7.0.5 with every original above unchanged. In a
# project, each original becomes a configure dependency: a package upgrade configures
# again (and so stops here) instead of building with the copies patched before.
function(vyk_check_framework modules_dir)
  set(_header juce_core/system/juce_StandardHeader.h)
  vyk_read_framework_text(${modules_dir} ${_header} _text)
  set(_version "")
  foreach(_part MAJOR MINOR)
    string(REGEX MATCH "#define JUCE_${_part}_VERSION[ \t]+([0-9]+)" _ "${_text}")
    list(APPEND _version "${CMAKE_MATCH_1}")
  endforeach()
  string(REGEX MATCH "#define JUCE_BUILDNUMBER[ \t]+([0-9]+)" _ "${_text}")
  list(APPEND _version "${CMAKE_MATCH_1}")
  list(JOIN _version "." _version)
  if(NOT _version STREQUAL VYK_FRAMEWORK_VERSION)
    message(FATAL_ERROR "${modules_dir}/${_header} says JUCE ${_version}; this plug-in's framework "
                        "changes are for JUCE ${VYK_FRAMEWORK_VERSION} only. ${_vyk_framework_advice}")
  endif()
  set(_pairs ${VYK_FRAMEWORK_ORIGINALS})
  while(_pairs)
    list(POP_FRONT _pairs _file _expected)
    vyk_read_framework_text(${modules_dir} ${_file} _text)
    string(SHA256 _actual "${_text}")
    if(NOT _actual STREQUAL _expected)
      message(FATAL_ERROR "${modules_dir}/${_file} is not JUCE ${VYK_FRAMEWORK_VERSION}'s original "
                          "(SHA-256 of its text without CR ${_actual}, expected ${_expected}): "
                          "a distribution or a newer release changed it, and our changes to it or "
                          "reliance on it were made for the original. ${_vyk_framework_advice}")
    endif()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${modules_dir}/${_file})
    endif()
  endwhile()
endfunction()

# Writes to `copy` the framework's `source` (relative to `modules_dir`, CR removed) with
# `patch` (a file of this folder) applied exactly: a hunk whose context does not match
# line for line at its place stops configure. The copy is rewritten only when its text
# changes.
function(vyk_patch_framework_file modules_dir source patch copy)
  find_program(VYK_PATCH_PROGRAM patch REQUIRED)
  vyk_read_framework_text(${modules_dir} ${source} _text)
  set(_work ${copy}.patching)
  file(WRITE ${_work} "${_text}")
  execute_process(COMMAND ${VYK_PATCH_PROGRAM} --fuzz=0 --forward --batch --no-backup-if-mismatch
                          --reject-file=- --input=${VYK_FRAMEWORK_FOLDER}/${patch} ${_work}
    RESULT_VARIABLE _result OUTPUT_VARIABLE _report ERROR_VARIABLE _report)
  # patch reports a hunk it placed at another line (an offset) and succeeds: here that is
  # a failure as well.
  if(NOT _result EQUAL 0 OR _report MATCHES "Hunk #")
    file(REMOVE ${_work})
    message(FATAL_ERROR "framework/juce-7.0.5/${patch} does not apply exactly to ${modules_dir}/${source}:\n"
                        "${_report}${_vyk_framework_advice}")
  endif()
  file(COPY_FILE ${_work} ${copy} ONLY_IF_DIFFERENT)
  file(REMOVE ${_work})
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VYK_FRAMEWORK_FOLDER}/${patch})
  endif()
endfunction()
