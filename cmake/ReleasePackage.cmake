# The release: `cmake --install` (or the target `release`) fills a folder, by default build/<preset>/release,
# with the executable, the update's read-me and SHA256SUMS, and zips them into TidewarUpdate-1.3.3.zip
# beside them, byte for byte the same from build to build of one commit.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/release CACHE PATH "Release folder" FORCE)
endif()
set(TIDEWAR_RELEASE_NAME TidewarUpdate-1.3.3)

install(TARGETS TidewarUpdate RUNTIME DESTINATION .
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${TIDEWAR_PAYLOAD_DIR}/112-ReadMePatch.txt DESTINATION . RENAME ReadMePatch.txt
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(CODE "
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/cmake/with-source-date ${CMAKE_SOURCE_DIR}/cmake/make-release-zip
                          \${CMAKE_INSTALL_PREFIX} ${TIDEWAR_RELEASE_NAME} TidewarUpdate.exe ReadMePatch.txt
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"making the release zip failed\")
  endif()
  message(STATUS \"Release zip: \${CMAKE_INSTALL_PREFIX}/${TIDEWAR_RELEASE_NAME}.zip\")")

add_custom_target(release
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR}
  COMMENT "Making the release folder and zip in ${CMAKE_INSTALL_PREFIX}"
  VERBATIM)
add_dependencies(release TidewarUpdate)
