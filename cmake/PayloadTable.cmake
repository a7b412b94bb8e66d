# The payload table, payloads/catalogue.txt, is the one list of the payloads. From it come:
# - tw_payload_list(TARGET): an INTERFACE library whose header payload_list.h holds the id constants,
#   PAYLOAD_COUNT and PAYLOAD_ROWS(ROW), one ROW(id, target, packed, plainSize, kind) a payload, from
#   which the utility's catalogue and the stand-in generator's table are written in C;
# - tw_payload_files(FILES_VAR PACKED_IDS_VAR): the file names "<id>-<target>" and the packed ids.
# Both are made when the build is configured; a change of the table configures again.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/TableRows.cmake)

# Reads the table into the lists <prefix>_ids, _names, _targets, _packed (1 or 0), _sizes and _kinds of
# the caller, one item a payload in the table's order; a row that breaks the table's rules stops the
# configuration, naming the row.
function(tw_read_payload_table prefix)
  get_filename_component(table ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../payloads/catalogue.txt ABSOLUTE)
  tw_read_table_rows(${table} 6 six lines)
  set(kinds program archive banner grid-map node-map readme)
  foreach(list ids names targets packed sizes kinds_out)
    set(${list} "")
  endforeach()
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ \t]+" fields "${line}")
    list(GET fields 0 id)
    list(GET fields 1 name)
    list(GET fields 2 target)
    list(GET fields 3 form)
    list(GET fields 4 size)
    list(GET fields 5 kind)
    if(NOT id MATCHES "^[1-9][0-9]*$" OR id GREATER 65535 OR id IN_LIST ids)
      message(FATAL_ERROR "${table}: id ${id} is not a new number from 1 to 65535")
    endif()
    if(NOT name MATCHES "^[A-Z0-9_]+$" OR name IN_LIST names)
      message(FATAL_ERROR "${table}: name ${name} of ${id} is not a new one of capitals, digits and _")
    endif()
    if(NOT target MATCHES "^[A-Za-z0-9_.]+$")
      message(FATAL_ERROR "${table}: target ${target} of ${id} is not a bare file name")
    endif()
    if(form STREQUAL "packed")
      list(APPEND packed 1)
    elseif(form STREQUAL "stored")
      list(APPEND packed 0)
    else()
      message(FATAL_ERROR "${table}: form ${form} of ${id} is neither packed nor stored")
    endif()
    if(NOT size MATCHES "^[0-9]+$" OR NOT kind IN_LIST kinds)
      message(FATAL_ERROR "${table}: size ${size} or kind ${kind} of ${id} is not one the table allows")
    endif()
    list(APPEND ids ${id})
    list(APPEND names ${name})
    list(APPEND targets ${target})
    list(APPEND sizes ${size})
    list(APPEND kinds_out ${kind})
  endforeach()
  set(${prefix}_ids ${ids} PARENT_SCOPE)
  set(${prefix}_names ${names} PARENT_SCOPE)
  set(${prefix}_targets ${targets} PARENT_SCOPE)
  set(${prefix}_packed ${packed} PARENT_SCOPE)
  set(${prefix}_sizes ${sizes} PARENT_SCOPE)
  set(${prefix}_kinds ${kinds_out} PARENT_SCOPE)
endfunction()

# The payload files as the payload folder holds them, and the ids of the ones the build packs.
function(tw_payload_files files_var packed_ids_var)
  tw_read_payload_table(row)
  set(files "")
  set(packed_ids "")
  foreach(id target packed IN ZIP_LISTS row_ids row_targets row_packed)
    list(APPEND files ${id}-${target})
    if(packed)
      list(APPEND packed_ids ${id})
    endif()
  endforeach()
  set(${files_var} ${files} PARENT_SCOPE)
  set(${packed_ids_var} ${packed_ids} PARENT_SCOPE)
endfunction()

function(tw_payload_list target)
  tw_read_payload_table(row)
  set(ids "")
  set(rows "")
  foreach(id name target_name packed size kind IN ZIP_LISTS row_ids row_names row_targets row_packed row_sizes
          row_kinds)
    string(APPEND ids "    PAYLOAD_${name} = ${id},\n")
    string(TOUPPER "KIND_${kind}" kind_constant)
    string(REPLACE "-" "_" kind_constant ${kind_constant})
    list(APPEND rows "    ROW(PAYLOAD_${name}, \"${target_name}\", ${packed}, ${size}u, ${kind_constant})")
  endforeach()
  list(LENGTH row_ids count)
  list(JOIN rows " \\\n" rows)
  set(dir ${CMAKE_BINARY_DIR}/payload-list)
  file(CONFIGURE OUTPUT ${dir}/payload_list.h CONTENT
"// Made from payloads/catalogue.txt by cmake/PayloadTable.cmake when the build was configured: edit the
// table, not this file.
#ifndef TIDEWAR_PAYLOAD_LIST_H
#define TIDEWAR_PAYLOAD_LIST_H

// The resource id of each payload.
enum PayloadId {
${ids}};

enum { PAYLOAD_COUNT = ${count} };

// ROW(id, target, packed, plainSize, kind) once a payload, in the table's order: packed is 1 for the
// payloads decoded while written, plainSize the bytes of the file each becomes, kind a KIND_ constant
// of the stand-in generator.
#define PAYLOAD_ROWS(ROW) \\
${rows}

#endif
" @ONLY)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${dir})
  endif()
endfunction()
