# The release: `cmake --install` (or the target `release`) fills a folder, by default build/<preset>/release,
# with the executable, the update's read-me, its build record (what built it) and SHA256SUMS, and zips
# them into TidewarUpdate-1.3.3.zip
# beside them, with the zip's checksum in TidewarUpdate-1.3.3.zip.sha256; the zip and its checksum have the
# same bytes from build to build of one commit. The installed executable is signed when signing is asked
# for, and, with TIDEWAR_RELEASE_UPDATE_CHECK, updates stand-in installations of both editions under Wine
# before anything is zipped (cmake/InstallRelease.cmake).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/release CACHE PATH "Release folder" FORCE)
endif()
set(TIDEWAR_RELEASE_NAME TidewarUpdate-1.3.3)
option(TIDEWAR_RELEASE_UPDATE_CHECK
       "Run the end-to-end update of both editions on the installed executable before zipping (needs BUILD_TESTING)"
       OFF)
set(tw_update_check "")
if(TIDEWAR_RELEASE_UPDATE_CHECK)
  if(NOT BUILD_TESTING OR NOT TARGET update_e2e)
    message(FATAL_ERROR "TIDEWAR_RELEASE_UPDATE_CHECK needs the end-to-end test programs: BUILD_TESTING=ON")
  endif()
  set(tw_update_check ${CMAKE_SOURCE_DIR}/cmake/release-update-check ${CMAKE_BINARY_DIR}/release-update-check
                      $<TARGET_FILE:update_e2e>)
endif()

install(TARGETS TidewarUpdate RUNTIME DESTINATION .
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${TIDEWAR_PAYLOADS_IN_USE}/112-ReadMePatch.txt DESTINATION . RENAME ReadMePatch.txt
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(CODE "set(tw_source_dir \"${CMAKE_SOURCE_DIR}\")
  set(tw_release_name ${TIDEWAR_RELEASE_NAME})
  set(tw_update_check \"${tw_update_check}\")
  set(tw_payload_dir \"${TIDEWAR_PAYLOADS_IN_USE}\")
  set(tw_cxx \"${CMAKE_CXX_COMPILER}\")
  set(tw_linker \"${CMAKE_LINKER}\")
  set(tw_rc \"${CMAKE_RC_COMPILER}\")
  set(tw_cmake_version ${CMAKE_VERSION})")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallRelease.cmake)

add_custom_target(release
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR}
  COMMENT "Making the release folder and zip in ${CMAKE_INSTALL_PREFIX}"
  VERBATIM)
add_dependencies(release TidewarUpdate)
if(TIDEWAR_RELEASE_UPDATE_CHECK)
  add_dependencies(release update_e2e notepad_standin)
endif()
