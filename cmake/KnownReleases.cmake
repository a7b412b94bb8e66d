# The known releases, payloads/releases.txt: each release by the size of its executable, its edition, what
# the version gates say of it, and for the release this update makes of each edition the payload of its
# executable. From it comes tw_known_releases(TARGET): an INTERFACE library whose header known_releases.h holds
# the installation lookup's table and the gates' verdicts (KNOWN_RELEASE_ROWS) and the release each edition
# is updated to (US_RELEASE_MADE, INTERNATIONAL_RELEASE_MADE and their payloads). A release this update makes
# must have the plain size of its executable's payload in payloads/catalogue.txt: one that differs would be
# installed and then never recognised again, so a mismatch stops the configure step with a line that says
# what to change. Included from payloads/CMakeLists.txt; or run alone, the check only:
#   cmake -P cmake/KnownReleases.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/PayloadTable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRows.cmake)

# Reads the table into the lists release_versions, _sizes, _editions, _gates and _makes of the caller (makes:
# a payload id, or - ), checks it against the payload table, and sets release_made_<EDITION> and
# release_payload_<EDITION> (the payload's name) for US and INTERNATIONAL.
function(tw_read_known_releases)
  get_filename_component(table ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../payloads/releases.txt ABSOLUTE)
  tw_read_table_rows(${table} 5 five lines)
  foreach(list versions sizes editions gates makes)
    set(${list} "")
  endforeach()
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ \t]+" fields "${line}")
    list(GET fields 0 version)
    list(GET fields 1 size)
    list(GET fields 2 edition)
    list(GET fields 3 gate)
    list(GET fields 4 make)
    if(NOT version MATCHES "^[0-9]\\.[0-9]\\.[0-9]$" OR version IN_LIST versions)
      message(FATAL_ERROR "${table}: release ${version} is not a new one of the form digit.digit.digit")
    endif()
    if(NOT size MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "${table}: size ${size} of ${version} is not a number of bytes")
    endif()
    if(NOT edition MATCHES "^(US|International)$" OR NOT gate MATCHES "^(pass|installed|older)$"
       OR NOT make MATCHES "^(-|[1-9][0-9]*)$")
      message(FATAL_ERROR "${table}: edition ${edition}, gates ${gate} or makes ${make} of ${version} is not one "
                          "the table allows")
    endif()
    list(APPEND versions ${version})
    list(APPEND sizes ${size})
    list(APPEND editions ${edition})
    list(APPEND gates ${gate})
    list(APPEND makes ${make})
  endforeach()

  tw_read_payload_table(row)
  set(problems "")
  foreach(edition US International)
    string(TOUPPER ${edition} upper)
    set(made "")
    foreach(version size each make IN ZIP_LISTS versions sizes editions makes)
      if(each STREQUAL edition AND NOT make STREQUAL "-")
        list(APPEND made ${version})
        list(FIND row_ids ${make} at)
        if(at EQUAL -1)
          string(APPEND problems "\n  payloads/releases.txt: the executable of \"${version}\", payload ${make}, is "
                                 "no row of payloads/catalogue.txt")
          continue()
        endif()
        list(GET row_targets ${at} target)
        list(GET row_sizes ${at} payload_size)
        list(GET row_names ${at} name)
        if(NOT target STREQUAL "Tidewar.exe")
          string(APPEND problems "\n  payloads/releases.txt: the executable of \"${version}\" is payload ${make}, "
                                 "which is ${target}, not Tidewar.exe")
        elseif(NOT payload_size EQUAL size)
          string(APPEND problems "\n  payloads/catalogue.txt gives ${make}-${target}, the executable of "
                                 "\"${version}\", ${payload_size} bytes, but payloads/releases.txt knows "
                                 "\"${version}\" by ${size}: change the size of \"${version}\" in "
                                 "payloads/releases.txt to ${payload_size} (or the catalogue's ${payload_size}, if "
                                 "the payload is the wrong one)")
        endif()
        set(release_made_${upper} ${version} PARENT_SCOPE)
        set(release_payload_${upper} ${name} PARENT_SCOPE)
      endif()
    endforeach()
    list(LENGTH made count)
    if(NOT count EQUAL 1)
      string(APPEND problems "\n  payloads/releases.txt names ${count} releases of the ${edition} edition that "
                             "this update makes (a payload in the column makes): one is wanted")
    endif()
  endforeach()
  if(NOT problems STREQUAL "")
    message(FATAL_ERROR "The next run would not recognise the release this update installs; every rerun "
                        "would say \"Can't find the version number for Tidewar!\":${problems}")
  endif()
  foreach(list versions sizes editions gates makes)
    set(release_${list} ${${list}} PARENT_SCOPE)
  endforeach()
endfunction()

function(tw_known_releases target)
  tw_read_known_releases()
  set(rows "")
  foreach(version size gate IN ZIP_LISTS release_versions release_sizes release_gates)
    string(TOUPPER "GATES_${gate}" gate_constant)
    list(APPEND rows "    ROW(${size}u, \"${version}\", ${gate_constant})")
  endforeach()
  list(JOIN rows " \\\n" rows)
  set(dir ${CMAKE_BINARY_DIR}/known-releases)
  file(CONFIGURE OUTPUT ${dir}/known_releases.h CONTENT
"// Made from payloads/releases.txt by cmake/KnownReleases.cmake when the build was configured: edit the
// table, not this file.
#ifndef TIDEWAR_KNOWN_RELEASES_H
#define TIDEWAR_KNOWN_RELEASES_H

#include \"payload_list.h\"

// What the version gates say of a known release.
enum ReleaseGates { GATES_PASS, GATES_INSTALLED, GATES_OLDER };

// ROW(exeSize, version, gates) once a known release, in the table's order.
#define KNOWN_RELEASE_ROWS(ROW) \\
${rows}

// The release this update makes of each edition, and the payload of its executable.
#define US_RELEASE_MADE \"${release_made_US}\"
#define US_RELEASE_MADE_PAYLOAD PAYLOAD_${release_payload_US}
#define INTERNATIONAL_RELEASE_MADE \"${release_made_INTERNATIONAL}\"
#define INTERNATIONAL_RELEASE_MADE_PAYLOAD PAYLOAD_${release_payload_INTERNATIONAL}

#endif
" @ONLY)
  if(NOT TARGET ${target})
    tw_payload_list(tw_payload_list)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${dir})
    target_link_libraries(${target} INTERFACE tw_payload_list)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tw_read_known_releases()
  message(STATUS "The known sizes of the releases this update makes match their payloads")
endif()
