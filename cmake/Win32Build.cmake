# Settings of the win32 cross build.
enable_language(RC)

add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Wall> $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>)
# No mingw DLL may be needed at run time: Wine exits with code 53 and prints nothing when one is missing.
add_link_options(-static -static-libgcc -static-libstdc++)
# The linker stamps the PE header with SOURCE_DATE_EPOCH; the launcher sets it from the last commit.
add_link_options(-Wl,--insert-timestamp)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/with-source-date)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/with-source-date)
# Reproducible objects: no build paths in the output.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
# Vista, the oldest Windows the manifest lists.
add_compile_definitions(WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0600 WINVER=0x0600)
