# zgf: the maintainers' and the tests' view of ZGF archives, on the same format code as the utility.
# Included from archive/: the program goes to ${CMAKE_BINARY_DIR}/tools/zgf, a path that the binary
# folder of a tools/zgf subdirectory would take.
set(ZGF_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(zgf
  ${ZGF_SOURCE_DIR}/zgf_main.cpp
  ${ZGF_SOURCE_DIR}/zgf_load.cpp
  ${ZGF_SOURCE_DIR}/zgf_list.cpp
  ${ZGF_SOURCE_DIR}/zgf_extract.cpp
  ${ZGF_SOURCE_DIR}/zgf_create.cpp)
target_link_libraries(zgf PRIVATE tw_zgf_format tw_paths)
set_target_properties(zgf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
