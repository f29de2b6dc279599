# Fails when docs/classes.md misses a type it must describe, or describes one that is not
# declared where it says.
# Must have a row: every class and class template declared at namespace scope in a header
# under core/, engines/, plugin/, gui/ or tools/, and every such struct that has a base
# class or declares a function (member function, constructor, operator). Plain data
# structs may have a row; nested types are described with their outer type.
# Every row names a class or struct declared at namespace scope in the file it gives.
# Namespace-scope declarations start their line (the house style indents only inner
# namespaces, which these headers do not use for types); the body ends at a "}" that
# starts a line.
# Run as: cmake -DROOT=<source dir> -P CheckClassCatalogue.cmake
cmake_minimum_required(VERSION 3.22)

# One line of a file per list element: the characters that CMake lists treat specially
# are replaced first.
function(vyk_read_lines path out)
  file(READ ${path} _text)
  string(REPLACE ";" "@SEMI@" _text "${_text}")
  string(REPLACE "[" "@LB@" _text "${_text}")
  string(REPLACE "]" "@RB@" _text "${_text}")
  string(REPLACE "\\" "@BS@" _text "${_text}")
  string(REPLACE "\n" ";" _text "${_text}")
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

set(_declared "") # name@file of every namespace-scope class or struct
set(_required "") # name@file of those that must have a row
foreach(_layer core engines plugin gui tools)
  file(GLOB_RECURSE _headers RELATIVE ${ROOT} ${ROOT}/${_layer}/*.h)
  foreach(_file ${_headers})
    vyk_read_lines(${ROOT}/${_file} _lines)
    set(_name "")
    set(_in_body FALSE)
    foreach(_line IN LISTS _lines)
      if(_name STREQUAL "")
        if(_line MATCHES "@SEMI@[ \t]*$")
          continue() # a forward declaration
        endif()
        if(_line MATCHES "^(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
          set(_kind ${CMAKE_MATCH_1})
          set(_name ${CMAKE_MATCH_2})
          set(_head "")
          set(_in_body FALSE)
          set(_behaviour FALSE)
          if(_kind STREQUAL "class")
            set(_behaviour TRUE)
          endif()
        else()
          continue()
        endif()
      endif()
      if(NOT _in_body)
        # The declaration up to its opening brace: a colon there (not "::") is a base.
        string(REGEX REPLACE "\\{.*" "" _before "${_line}")
        string(REPLACE "::" "" _before "${_before}")
        if(_before MATCHES ":")
          set(_behaviour TRUE)
        endif()
        if(_line MATCHES "\\{")
          set(_in_body TRUE)
        endif()
        continue()
      endif()
      if(_line MATCHES "^}")
        list(APPEND _declared "${_name}@${_file}")
        if(_behaviour)
          list(APPEND _required "${_name}@${_file}")
        endif()
        set(_name "")
        continue()
      endif()
      # A function in the body: a name followed by its parameter list (before any "="),
      # ending in a body, a semicolon, "= default" or "= delete"; or an operator.
      string(REGEX REPLACE "//.*$" "" _code "${_line}")
      if(_code MATCHES "operator[^A-Za-z0-9_]")
        set(_behaviour TRUE)
      elseif(_code MATCHES "^[^=(]*[A-Za-z0-9_>~][ \t]*\\(" AND _code MATCHES "\\)[ \ta-z]*(\\{|@SEMI@|$|= *default|= *delete)")
        set(_behaviour TRUE)
      endif()
    endforeach()
  endforeach()
endforeach()

set(_rows "")
vyk_read_lines(${ROOT}/docs/classes.md _doc)
foreach(_line IN LISTS _doc)
  if(_line MATCHES "^\\| `([A-Za-z_][A-Za-z0-9_]*)` \\| `([^`]+)` \\|")
    list(APPEND _rows "${CMAKE_MATCH_1}@${CMAKE_MATCH_2}")
  endif()
endforeach()

set(_missing "")
foreach(_entry ${_required})
  if(NOT _entry IN_LIST _rows)
    string(REPLACE "@" " in " _text "${_entry}")
    list(APPEND _missing "${_text}")
  endif()
endforeach()
set(_stale "")
foreach(_entry ${_rows})
  if(NOT _entry IN_LIST _declared)
    string(REPLACE "@" " in " _text "${_entry}")
    list(APPEND _stale "${_text}")
  endif()
endforeach()

if(_missing OR _stale)
  set(_report "")
  if(_missing)
    list(JOIN _missing "\n  " _text)
    string(APPEND _report "Types without a row in docs/classes.md:\n  ${_text}\n")
  endif()
  if(_stale)
    list(JOIN _stale "\n  " _text)
    string(APPEND _report "Rows of docs/classes.md naming no type declared in their file:\n  ${_text}\n")
  endif()
  message(FATAL_ERROR "${_report}")
endif()
message(STATUS "docs/classes.md describes every class")
