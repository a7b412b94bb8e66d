# The rows of one of payloads/'s tables: its lines that are neither blank nor a comment, each of COUNT
# fields separated by blanks (WORD spells COUNT in the error that names a row of another count). A change of
# the table configures again.
include_guard(GLOBAL)

function(tw_read_table_rows table count word out_var)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  endif()
  file(STRINGS ${table} lines)
  set(rows "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    string(REGEX MATCHALL "[^ \t]+" fields "${line}")
    list(LENGTH fields found)
    if(NOT found EQUAL count)
      message(FATAL_ERROR "${table}: ${word} fields wanted in \"${line}\"")
    endif()
    list(APPEND rows "${line}")
  endforeach()
  set(${out_var} "${rows}" PARENT_SCOPE)
endfunction()
