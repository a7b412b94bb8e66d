# What makes the shipped executable: hardening that costs nothing at run time, the commit id in its
# version resource, symbols in a file beside it, the optional signature, and the release folder and zip.

# ASLR and NX; Terminal Server aware; Vista (6.0), the oldest Windows the manifest lists, as the
# subsystem and OS version; no SE handlers in the image (the code and the static runtime register none:
# i686 GCC unwinds with DWARF tables, and tests/build/pe_hardening checks the image for SEH frames).
set(TIDEWAR_HARDENING_LINK_OPTIONS
  -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware -Wl,--no-seh
  -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,0
  -Wl,--major-os-version,6 -Wl,--minor-os-version,0)

# Sections laid out in the file as in memory: Wine maps such an image, where with the linker's 512-byte file
# alignment it copies the whole file into memory (2.5 MB of working set for this program).
set(TIDEWAR_MAPPED_IMAGE_LINK_OPTIONS -Wl,--file-alignment=4096)

function(tidewar_release_executable target)
  target_link_options(${target} PRIVATE ${TIDEWAR_HARDENING_LINK_OPTIONS} ${TIDEWAR_MAPPED_IMAGE_LINK_OPTIONS})

  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  add_custom_target(${target}_commit_id
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${generated}/commit_id.h
            -P ${CMAKE_SOURCE_DIR}/cmake/CommitId.cmake
    BYPRODUCTS ${generated}/commit_id.h
    VERBATIM)
  add_dependencies(${target} ${target}_commit_id)
  target_include_directories(${target} PRIVATE ${generated})

  set(symbols $<TARGET_FILE_DIR:${target}>/${target}.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/with-source-date ${CMAKE_SOURCE_DIR}/cmake/finish-exe
            ${CMAKE_NM} ${CMAKE_OBJCOPY} ${CMAKE_STRIP} $<TARGET_FILE:${target}> ${symbols}
    BYPRODUCTS ${CMAKE_BINARY_DIR}/${target}.debug
    COMMENT "Stripping ${target}, keeping its symbols in ${target}.debug"
    VERBATIM)
endfunction()
