# zq_library(NAME DIR DEPS...): a static library of every .cpp in DIR (not recursive).
function(zq_library name dir)
  zq_layer(${name} ${dir} ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    # A folder of headers only: an interface library.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(ARGN)
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# zq_test(NAME DIR DEPS...): one gtest executable of every .cpp in DIR, registered in CTest.
function(zq_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARGN} zq_test_support GTest::gmock_main)
  # The test framework and the JSON library are in nearly every test file:
  # parsed once per program instead of once per file.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
  # Each test carries its program's name as a label (ctest -L test_ui).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZQ_SOURCE_DIR=${PROJECT_SOURCE_DIR}" LABELS ${name})
endfunction()

# The layers: each library may include headers only from its own folder and from
# the folders of the libraries it links (directly or through them). zq_library
# records both; zq_check_layers() turns every include into a build step that fails
# on a header from a folder above.
function(zq_layer name dir)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/src ${dir})
  string(REGEX REPLACE "/.*" "" _folder "${_rel}")
  set_property(GLOBAL APPEND PROPERTY ZQ_LAYER_TARGETS ${name})
  set_property(GLOBAL PROPERTY ZQ_LAYER_DIR_${name} ${dir})
  set_property(GLOBAL PROPERTY ZQ_LAYER_FOLDER_${name} ${_folder})
  set_property(GLOBAL PROPERTY ZQ_LAYER_DEPS_${name} ${ARGN})
endfunction()

# The folders `name` may include from: its own and those of everything it links.
function(_zq_layer_allowed name out)
  get_property(_folder GLOBAL PROPERTY ZQ_LAYER_FOLDER_${name})
  set(_allowed ${_folder})
  get_property(_deps GLOBAL PROPERTY ZQ_LAYER_DEPS_${name})
  foreach(_dep IN LISTS _deps)
    get_property(_known GLOBAL PROPERTY ZQ_LAYER_FOLDER_${_dep} SET)
    if(_known)
      _zq_layer_allowed(${_dep} _sub)
      list(APPEND _allowed ${_sub})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _allowed)
  set(${out} ${_allowed} PARENT_SCOPE)
endfunction()

function(zq_check_layers)
  get_property(_targets GLOBAL PROPERTY ZQ_LAYER_TARGETS)
  foreach(_t IN LISTS _targets)
    if(NOT TARGET ${_t})
      continue()
    endif()
    get_property(_dir GLOBAL PROPERTY ZQ_LAYER_DIR_${_t})
    get_property(_folder GLOBAL PROPERTY ZQ_LAYER_FOLDER_${_t})
    _zq_layer_allowed(${_t} _allowed)
    file(GLOB _files CONFIGURE_DEPENDS "${_dir}/*.h" "${_dir}/*.cpp")
    set(_stamp ${PROJECT_BINARY_DIR}/layers/${_t}.ok)
    string(REPLACE ";" "," _allowed_arg "${_allowed}")
    add_custom_command(OUTPUT ${_stamp}
      COMMAND ${CMAKE_COMMAND} -DLAYER=${_folder} -DALLOWED=${_allowed_arg} -DDIR=${_dir} -DSTAMP=${_stamp}
              -P ${PROJECT_SOURCE_DIR}/cmake/check_layer.cmake
      DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/check_layer.cmake
      COMMENT "Checking the includes of ${_folder} (${_t})" VERBATIM)
    add_custom_target(${_t}_layer_check DEPENDS ${_stamp})
    add_dependencies(${_t} ${_t}_layer_check)
  endforeach()
endfunction()
