# apva_library(<target> [DEPS <targets>...])
# A static library of every .cpp below the calling folder; headers are
# included by folder ("foundation/log.h").
function(apva_library target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder whose first source has not landed yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE apva_options ${A_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC apva_options ${A_DEPS})
endfunction()

# apva_tests(<folder> [DEPS <targets>...])
# One GoogleTest program of every .cpp in tests/<folder>; ctest runs every test
# in a process of its own, and the program also passes run whole.
function(apva_tests folder)
  cmake_parse_arguments(A "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target tests_${folder})
  # Every program fails a test that leaves a setting changed.
  add_executable(${target} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/settings_check.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE apva_options ${A_DEPS} apva_foundation GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    APVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" APVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300 ${A_PROPERTIES})
endfunction()

# apva_benchmark(<name> <source> [DEPS <targets>...])
function(apva_benchmark name source)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE apva_options ${A_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE APVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
