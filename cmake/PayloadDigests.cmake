# tw_payload_digests(TARGET ID PATH [ID PATH ...]): an OBJECT library holding kPayloadDigests, the SHA-256
# and size of each payload's plain bytes, made when the build is configured. An OBJECT library, so that its
# table is linked whole wherever the executor is, whatever the order of the static libraries.
function(tw_payload_digests target)
  set(rows "")
  set(count 0)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args id path)
    file(SHA256 ${path} digest)
    file(SIZE ${path} size)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes ${digest})
    string(APPEND rows "    {${id}, ${size}u, {${bytes}}},\n")
    math(EXPR count "${count} + 1")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  endwhile()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Generated from the payload files when the build was configured.
#include \"payload_digest.h\"

const PayloadDigest kPayloadDigests[] = {
${rows}};
const int kPayloadDigestCount = ${count};
" @ONLY)
  add_library(${target} OBJECT ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/actions)
endfunction()
