# The last install steps of the release folder, after the executable and the read-me are copied in:
# the executable is signed when signing is asked for (TIDEWAR_SIGN_PFX or TIDEWAR_SIGN_KEY in the
# environment, cmake/sign-exe), the end-to-end update is run on it when the build asks for that
# (TIDEWAR_RELEASE_UPDATE_CHECK), and only then are the build record (cmake/build-record), SHA256SUMS, the
# zip and the zip's checksum made.
# Every install signs what it installs, linked in this run or not; a step that fails leaves neither an
# unsigned executable nor a zip. Set by ReleasePackage.cmake: tw_source_dir, tw_release_name,
# tw_update_check (the checking command, or empty), and for the build record tw_payload_dir, tw_cxx,
# tw_linker, tw_rc and tw_cmake_version.
set(tw_folder $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})
set(tw_exe ${tw_folder}/TidewarUpdate.exe)
set(tw_zip ${tw_folder}/${tw_release_name}.zip)
file(REMOVE ${tw_zip} ${tw_zip}.sha256 ${tw_folder}/SHA256SUMS ${tw_folder}/BUILD-RECORD.txt)
set(tw_signed 0)

if(NOT "$ENV{TIDEWAR_SIGN_PFX}$ENV{TIDEWAR_SIGN_KEY}" STREQUAL "")
  execute_process(COMMAND ${tw_source_dir}/cmake/sign-exe ${tw_exe} ${tw_exe}.signed RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE ${tw_exe} ${tw_exe}.signed)
    message(FATAL_ERROR "Signing ${tw_exe} failed: the release folder holds no executable")
  endif()
  file(RENAME ${tw_exe}.signed ${tw_exe})
  set(tw_signed 1)
  message(STATUS "Signed: ${tw_exe}")
else()
  message(STATUS "Not signed: neither TIDEWAR_SIGN_PFX nor TIDEWAR_SIGN_KEY is set")
endif()

if(tw_update_check)
  message(STATUS "Updating stand-in installations of both editions with ${tw_exe} under Wine")
  execute_process(COMMAND ${tw_update_check} ${tw_exe} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The end-to-end update with ${tw_exe} failed: no zip made")
  endif()
endif()

execute_process(COMMAND ${tw_source_dir}/cmake/build-record ${tw_folder}/BUILD-RECORD.txt ${tw_source_dir}
                        ${tw_payload_dir} ${tw_cxx} ${tw_linker} ${tw_rc} ${tw_cmake_version} ${tw_signed}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Writing the build record failed")
endif()
execute_process(COMMAND ${tw_source_dir}/cmake/with-source-date ${tw_source_dir}/cmake/make-release-zip
                        ${tw_folder} ${tw_release_name} TidewarUpdate.exe ReadMePatch.txt BUILD-RECORD.txt
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Making the release zip failed")
endif()
message(STATUS "Release zip: ${tw_zip} (SHA-256 in ${tw_zip}.sha256)")
