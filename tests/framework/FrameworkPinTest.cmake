# Configure's framework step (framework/juce-7.0.5/CheckFramework.cmake) against copies of
# the framework's files: the untouched originals pass and every patch applies exactly; a
# framework whose headers give another version, or in which one context line of any
# patch's first hunk differs (as a distribution's revision of a file might), stops with a
# message naming the file, and the patch alone refuses the changed file too, as a failed
# hunk (no fuzz); a file with one line more before the first hunk stops the patch alone as
# well (no offset). A configured project that ran the check configures again, and stops,
# when one of the originals changes afterwards.
# Run as: cmake -DROOT=<source dir> -DMODULES_DIR=<JUCE modules> -DWORK=<scratch dir>
#               [-DGENERATOR=<CMake generator>] -P FrameworkPinTest.cmake
cmake_minimum_required(VERSION 3.22)
include(${ROOT}/framework/juce-7.0.5/FrameworkPin.cmake)

set(_copy ${WORK}/modules)
set(_out ${WORK}/out)
file(REMOVE_RECURSE ${WORK})

set(_failures "")
# Runs the framework step on the copy; `expect_ok` says whether it must succeed, and
# `needle` is a text its output must hold.
function(run_step label expect_ok needle)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULES_DIR=${_copy} -DOUT_DIR=${_out} ${ARGN}
                          -P ${ROOT}/framework/juce-7.0.5/CheckFramework.cmake
    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  string(REGEX REPLACE "[ \n]+" " " _flat "${_output}") # CMake wraps its messages
  if(expect_ok AND NOT _result EQUAL 0)
    string(APPEND _failures "\n${label}: failed where it should pass:\n${_output}")
  elseif(NOT expect_ok AND _result EQUAL 0)
    string(APPEND _failures "\n${label}: passed where it should stop:\n${_output}")
  elseif(NOT _flat MATCHES "${needle}")
    string(APPEND _failures "\n${label}: the message does not say '${needle}':\n${_output}")
  endif()
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

# The first context line of the patch's first hunk that appears once in `text`.
function(unique_context_line patch text out)
  file(READ ${ROOT}/framework/juce-7.0.5/${patch} _rest)
  string(FIND "${_rest}" "\n@@ " _at)
  math(EXPR _at "${_at} + 1")
  string(SUBSTRING "${_rest}" ${_at} -1 _rest)
  while(TRUE)
    string(FIND "${_rest}" "\n" _nl)
    math(EXPR _nl "${_nl} + 1")
    string(SUBSTRING "${_rest}" ${_nl} -1 _rest)
    string(FIND "${_rest}" "\n" _end)
    string(SUBSTRING "${_rest}" 0 ${_end} _line)
    if(_line MATCHES "^@@" OR _end LESS 0)
      break()
    endif()
    if(_line MATCHES "^ .*[A-Za-z]")
      string(SUBSTRING "${_line}" 1 -1 _content)
      string(FIND "${text}" "\n${_content}\n" _first)
      string(FIND "${text}" "\n${_content}\n" _last REVERSE)
      if(_first GREATER -1 AND _first EQUAL _last)
        set(${out} "${_content}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endwhile()
  message(FATAL_ERROR "${patch}'s first hunk has no context line found once in its file")
endfunction()

# Only the files the step reads, as the framework has them.
set(_pairs ${VYK_FRAMEWORK_ORIGINALS})
while(_pairs)
  list(POP_FRONT _pairs _file _sum)
  get_filename_component(_folder ${_copy}/${_file} DIRECTORY)
  file(COPY ${MODULES_DIR}/${_file} DESTINATION ${_folder})
endwhile()

list(LENGTH VYK_FRAMEWORK_PATCHES _count)
math(EXPR _count "${_count} / 2")
run_step("untouched" TRUE "${_count} patch\\(es\\) applied exactly")

set(_header juce_core/system/juce_StandardHeader.h)
file(READ ${MODULES_DIR}/${_header} _original)
string(REGEX REPLACE "(#define JUCE_BUILDNUMBER[ \t]+)5" "\\16" _text "${_original}")
file(WRITE ${_copy}/${_header} "${_text}")
run_step("version 7.0.6" FALSE "${_header} says JUCE 7.0.6")
file(WRITE ${_copy}/${_header} "${_original}")

set(_pairs ${VYK_FRAMEWORK_PATCHES})
while(_pairs)
  list(POP_FRONT _pairs _file _patch)
  vyk_read_framework_text(${MODULES_DIR} ${_file} _text)
  unique_context_line(${_patch} "${_text}" _line)
  string(REPLACE "\n${_line}\n" "\n${_line} // a distribution's revision\n" _changed "${_text}")
  file(WRITE ${_copy}/${_file} "${_changed}")
  run_step("${_patch}, checked" FALSE "${_file} is not JUCE 7.0.5's original")
  # Refused as a failed hunk: patch's fuzz would place it, ignoring the changed line.
  run_step("${_patch}, applied alone" FALSE "${_patch} does not apply exactly to [^ ]*${_file}.*Hunk #1 FAILED"
    -DPATCH=${_patch})
  # One line more at the top moves every hunk by one line: patch would place them there.
  file(WRITE ${_copy}/${_file} "// a distribution's revision\n${_text}")
  run_step("${_patch}, moved by a line" FALSE "${_patch} does not apply exactly to [^ ]*${_file}.*offset 1 line"
    -DPATCH=${_patch})
  file(COPY_FILE ${MODULES_DIR}/${_file} ${_copy}/${_file})
endwhile()

run_step("restored" TRUE "${_count} patch\\(es\\) applied exactly")

# A project configured against the copy, as the plug-in's configure checks it: a build
# after an original changed configures again and stops there, instead of building with
# the copies patched before. The changed file is the last original, and a patched one.
if(NOT GENERATOR)
  set(GENERATOR "Unix Makefiles")
endif()
set(_project ${WORK}/project)
file(WRITE ${_project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.22)
project(FrameworkPinDependency NONE)
include(${ROOT}/framework/juce-7.0.5/FrameworkPin.cmake)
vyk_check_framework(${_copy})
add_custom_target(nothing ALL)
")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${_project} -B ${_project}/build -G ${GENERATOR}
  RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _result EQUAL 0)
  string(APPEND _failures "\nconfigure against the copy failed:\n${_output}")
else()
  set(_originals ${VYK_FRAMEWORK_ORIGINALS})
  list(LENGTH _originals _n)
  math(EXPR _last "${_n} - 2")
  list(GET _originals ${_last} _file)
  list(GET VYK_FRAMEWORK_PATCHES 0 _patched)
  foreach(_changed ${_file} ${_patched})
    file(READ ${_copy}/${_changed} _text)
    file(WRITE ${_copy}/${_changed} "${_text}// a distribution's revision\n")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${_project}/build
      RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
    string(REGEX REPLACE "[ \n]+" " " _flat "${_output}")
    if(_result EQUAL 0 OR NOT _flat MATCHES "${_changed} is not JUCE 7.0.5's original")
      string(APPEND _failures "\n${_changed} changed after configure: the build did not configure again and stop:\n${_output}")
    endif()
    file(COPY_FILE ${MODULES_DIR}/${_changed} ${_copy}/${_changed})
  endforeach()
endif()

if(_failures)
  message(FATAL_ERROR "${_failures}")
endif()
message(STATUS "The framework step passes the originals and stops at every changed one")
