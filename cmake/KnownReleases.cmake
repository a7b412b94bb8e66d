# Holds the sizes by which the next run identifies the releases this update makes against the plain
# sizes of their executable payloads: the table kKnownReleases in app/game_lookup.cpp against
# payloads/catalogue.txt. A release whose size differs from its payload's would be installed and then
# never recognised again, so a mismatch stops the configure step with a line that says what to change.
# The releases it makes are read from the edition tables, actions/action_tables.cpp: each edition's row
# that writes the new "Tidewar.exe", its gate the release it makes, its payload the executable.
# Included from payloads/CMakeLists.txt; or run alone: cmake -P cmake/KnownReleases.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/PayloadTable.cmake)

function(tw_check_known_releases)
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(lookup ${root}/app/game_lookup.cpp)
  set(tables ${root}/actions/action_tables.cpp)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lookup} ${tables})
  endif()
  file(READ ${tables} source)
  string(REGEX MATCHALL "ROW_DECOMPRESS\\(\"[0-9.]+\", \"Tidewar.exe\", PAYLOAD_[A-Z0-9_]+\\)" made "${source}")
  set(pairs "")
  foreach(row IN LISTS made)
    string(REGEX MATCH "\"([0-9.]+)\", \"Tidewar.exe\", PAYLOAD_([A-Z0-9_]+)" pair "${row}")
    list(APPEND pairs ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  list(LENGTH pairs count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "${tables}: found ${count} of the 4 fields of two rows ROW_DECOMPRESS(\"<release>\", "
                        "\"Tidewar.exe\", PAYLOAD_<name>), one an edition: ${made}")
  endif()

  file(READ ${lookup} source)
  string(REGEX MATCH "kKnownReleases\\[\\] = {[^;]*};" table "${source}")
  string(REGEX MATCHALL "{ *[0-9]+, *\"[0-9]\\.[0-9]\\.[0-9]\" *}" rows "${table}")
  set(known_versions "")
  set(known_sizes "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "([0-9]+), *\"([0-9.]+)\"" pair "${row}")
    list(APPEND known_sizes ${CMAKE_MATCH_1})
    list(APPEND known_versions ${CMAKE_MATCH_2})
  endforeach()

  tw_read_payload_table(row)
  set(problems "")
  while(pairs)
    list(POP_FRONT pairs version name)
    list(FIND row_names ${name} at)
    list(FIND known_versions ${version} known_at)
    if(at EQUAL -1 OR known_at EQUAL -1)
      string(APPEND problems "\n  no row ${name} in payloads/catalogue.txt or \"${version}\" in kKnownReleases "
                             "of app/game_lookup.cpp, whose sizes must agree")
      continue()
    endif()
    list(GET row_ids ${at} id)
    list(GET row_targets ${at} target)
    list(GET row_sizes ${at} size)
    list(GET known_sizes ${known_at} known)
    if(NOT size EQUAL known)
      string(APPEND problems "\n  payloads/catalogue.txt gives ${id}-${target}, the executable of \"${version}\", "
                             "${size} bytes, but app/game_lookup.cpp knows \"${version}\" by ${known}: change "
                             "{${known}, \"${version}\"} in kKnownReleases to {${size}, \"${version}\"} (or the "
                             "catalogue's ${size}, if the payload is the wrong one)")
    endif()
  endwhile()
  if(NOT problems STREQUAL "")
    message(FATAL_ERROR "The next run would not recognise the release this update installs; every rerun "
                        "would say \"Can't find the version number for Tidewar!\":${problems}")
  endif()
endfunction()

tw_check_known_releases()
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  message(STATUS "The known sizes of the releases this update makes match their payloads")
endif()
