# Reproducible Windows executables: two builds of the same commit in two
# different folders give the same bytes (scripts/check-reproducible.sh checks it).
#
# - The PE time stamp is the commit's time, not the build's: GNU ld (and strip)
#   write SOURCE_DATE_EPOCH when it is set, so every link runs with it. It comes
#   from the environment when set (scripts/build-windows.sh sets it), else from
#   the commit, else a constant (sources outside git). Computed at each
#   configure; a changed value changes the link command, so ninja links again.
# - No build folder in the binaries: __FILE__ and debug paths are recorded
#   relative to the source folder, both as given (absolute) and as ccache hands
#   them to the compiler (relative to the build folder, with CCACHE_BASEDIR).
#   ccache hashes only the new side of a prefix map, so builds in two folders
#   share its entries.
# - Static libraries in deterministic mode (zero times, owners and modes), their
#   members in the sorted order of the folder listing (zq_library's glob).
if(NOT WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

# Used when the sources are not in git and nothing else is given: 2020-05-01 UTC.
set(ZQ_FALLBACK_SOURCE_DATE_EPOCH 1588291200)

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(ZQ_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE _zq_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _zq_git_result ERROR_QUIET)
  if(_zq_git_result EQUAL 0 AND _zq_commit_time MATCHES "^[0-9]+$")
    set(ZQ_SOURCE_DATE_EPOCH ${_zq_commit_time})
  else()
    set(ZQ_SOURCE_DATE_EPOCH ${ZQ_FALLBACK_SOURCE_DATE_EPOCH})
  endif()
endif()
message(STATUS "PE time stamp (SOURCE_DATE_EPOCH): ${ZQ_SOURCE_DATE_EPOCH}")

foreach(_lang C CXX)
  set(CMAKE_${_lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ZQ_SOURCE_DATE_EPOCH})
endforeach()

file(RELATIVE_PATH _zq_source_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" _zq_source_from_build "${_zq_source_from_build}")
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>)
if(_zq_source_from_build)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${_zq_source_from_build}/=>)
endif()

foreach(_lang C CXX)
  set(CMAKE_${_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${_lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${_lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()
