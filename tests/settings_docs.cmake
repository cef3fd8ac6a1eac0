# Fails when the settings table of README.md or the ENVIRONMENT list of the
# manual page names a setting that cmake/settings_table.cmake lacks, lacks one
# that it has, or gives one another default than the table's own. The table
# is read here as written, so that a -D override changes nothing.
#   cmake -DSOURCE=<source folder> -P tests/settings_docs.cmake
cmake_minimum_required(VERSION 3.25)

set(table_names "")
function(velunio_setting name)
  cmake_parse_arguments(PARSE_ARGV 1 setting "" "FIELD;TYPE;DEFAULT;MAXIMUM;HELP" "")
  set(table_names ${table_names} ${name} PARENT_SCOPE)
  set(table_${name} "${setting_DEFAULT}" PARENT_SCOPE)
endfunction()
include(${SOURCE}/cmake/settings_table.cmake)

# The documents are cut into CMake lists below: what would split or join
# their items goes first.
macro(flatten var)
  string(REPLACE ";" "," ${var} "${${var}}")
  string(REPLACE "[" "(" ${var} "${${var}}")
  string(REPLACE "]" ")" ${var} "${${var}}")
endmacro()

set(problems "")
# Compares the settings that `document` names (found_<name> holding each
# one's default) with the table.
function(compare document names)
  foreach(name IN LISTS names)
    if(NOT name IN_LIST table_names)
      list(APPEND problems "${document} names ${name}, which cmake/settings_table.cmake lacks")
    endif()
  endforeach()
  foreach(name IN LISTS table_names)
    set(expected "${table_${name}}")
    flatten(expected)
    if(NOT name IN_LIST names)
      list(APPEND problems "${document} lacks ${name}")
    elseif(NOT "${found_${name}}" STREQUAL "${expected}")
      list(APPEND problems
        "${document} gives ${name} the default '${found_${name}}', the table '${expected}'")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# README.md: rows "| `NAME` | meaning | `default` and a remark |".
file(READ ${SOURCE}/README.md readme)
flatten(readme)
string(REPLACE "\n" ";" lines "${readme}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\| `(VELUNIO_[A-Z_]+)` \\|[^|]*\\| `([^`]*)`")
    list(APPEND names ${CMAKE_MATCH_1})
    set(found_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
compare(README.md "${names}")

# The manual page: in ENVIRONMENT, up to its first subsection, entries
# ".TP / .B NAME / ... Default: value" with the value perhaps on an .IR line.
file(READ ${SOURCE}/data/tk-translate.1.in man)
flatten(man)
string(REPLACE "\\-" "-" man "${man}")
string(REGEX REPLACE "^.*\n\\.SH ENVIRONMENT\n" "" environment "${man}")
string(REGEX REPLACE "\n\\.S[HS] .*$" "" environment "${environment}")
string(REPLACE "\n.TP\n" ";" entries "${environment}")
set(names "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^\\.B (VELUNIO_[A-Z_]+)\n")
    set(name ${CMAKE_MATCH_1})
    list(APPEND names ${name})
    if(entry MATCHES "\nDefault:[ \n](\\.IR? )?([^ \n]+)")
      string(REGEX REPLACE "[.,]$" "" found_${name} "${CMAKE_MATCH_2}")
    else()
      set(found_${name} "(none)")
    endif()
  endif()
endforeach()
compare(data/tk-translate.1.in "${names}")

list(LENGTH table_names count)
if(problems)
  list(JOIN problems "\n" said)
  message(FATAL_ERROR "${said}")
endif()
message(STATUS "README.md and the manual page agree with the ${count} settings of the table")
