# The folder of the 25 payload files <id>-<target> in their plain form, decided afresh on every configure:
# the folder that the environment's TIDEWAR_PAYLOAD_DIR names (the real payloads, for a release; its
# SHA-256 list is TIDEWAR_PAYLOAD_SHA256, else <folder>.sha256 when that exists), else the stand-ins in
# payloads/. The environment reaches `cmake --workflow` and every configure a build starts again, and
# nothing of it is kept in the cache: with TIDEWAR_PAYLOAD_DIR unset, the next configure takes the
# stand-ins. Each configure says which folder it uses, and warns when that changed since the last one.
# Sets TIDEWAR_PAYLOAD_DIR and TIDEWAR_PAYLOAD_SHA256 ("" for none given) in the caller's scope and the
# folder in the cache as TIDEWAR_PAYLOADS_IN_USE (INTERNAL) for the release steps.
set(tw_standins ${CMAKE_SOURCE_DIR}/payloads)

# A value given with -D would stay in the cache and outlive the configure it was meant for. Build
# folders of earlier versions of this build hold the stand-ins' folder or an empty list there: those
# are dropped without a word.
foreach(name TIDEWAR_PAYLOAD_DIR TIDEWAR_PAYLOAD_SHA256)
  get_property(cached CACHE ${name} PROPERTY VALUE SET)
  if(cached)
    set(value "${${name}}")
    unset(${name} CACHE)
    unset(${name})
    if(value STREQUAL "" OR value STREQUAL tw_standins)
      continue()
    endif()
    message(FATAL_ERROR "${name} is read from the environment only, so that no build folder keeps it: "
                        "configure again with `${name}=${value} cmake ...` (the cache entry is removed)")
  endif()
endforeach()

# The configure that a build starts runs in the build folder: a relative path would name another folder there.
foreach(name TIDEWAR_PAYLOAD_DIR TIDEWAR_PAYLOAD_SHA256)
  if(NOT "$ENV{${name}}" STREQUAL "" AND NOT IS_ABSOLUTE "$ENV{${name}}")
    message(FATAL_ERROR "${name} must be an absolute path, not $ENV{${name}}")
  endif()
endforeach()
if(NOT "$ENV{TIDEWAR_PAYLOAD_DIR}" STREQUAL "")
  get_filename_component(TIDEWAR_PAYLOAD_DIR "$ENV{TIDEWAR_PAYLOAD_DIR}" ABSOLUTE)
  if(NOT IS_DIRECTORY ${TIDEWAR_PAYLOAD_DIR})
    message(FATAL_ERROR "TIDEWAR_PAYLOAD_DIR names ${TIDEWAR_PAYLOAD_DIR}, which is no folder")
  endif()
  set(tw_payloads_said "the payloads in ${TIDEWAR_PAYLOAD_DIR} (TIDEWAR_PAYLOAD_DIR)")
else()
  set(TIDEWAR_PAYLOAD_DIR ${tw_standins})
  set(tw_payloads_said "the stand-ins in ${tw_standins} (TIDEWAR_PAYLOAD_DIR is not set)")
  if(NOT "$ENV{TIDEWAR_PAYLOAD_SHA256}" STREQUAL "")
    message(FATAL_ERROR "TIDEWAR_PAYLOAD_SHA256 is set, but TIDEWAR_PAYLOAD_DIR names no payload folder")
  endif()
endif()
set(TIDEWAR_PAYLOAD_SHA256 "")
if(NOT "$ENV{TIDEWAR_PAYLOAD_SHA256}" STREQUAL "")
  get_filename_component(TIDEWAR_PAYLOAD_SHA256 "$ENV{TIDEWAR_PAYLOAD_SHA256}" ABSOLUTE)
endif()

if(DEFINED TIDEWAR_PAYLOADS_IN_USE AND NOT TIDEWAR_PAYLOADS_IN_USE STREQUAL TIDEWAR_PAYLOAD_DIR)
  message(WARNING "This build now carries ${tw_payloads_said}; its last configure took ${TIDEWAR_PAYLOADS_IN_USE}")
endif()
message(STATUS "Payloads: ${tw_payloads_said}")
set(TIDEWAR_PAYLOADS_IN_USE ${TIDEWAR_PAYLOAD_DIR} CACHE INTERNAL "The payload folder of the last configure")
