# Helpers shared by every module's CMakeLists.txt.

# ruvo_unity(<target>): with RUVO_UNITY_BUILD, the target's sources compile in batches of
# RUVO_UNITY_BATCH, reusing the precompiled headers of ruvo_pch (RUVO_PCH). Every library of
# ours takes it, whether ruvo_module made it or not.
function(ruvo_unity target)
  if(RUVO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RUVO_UNITY_BATCH})
    # A batch includes its sources, so GCC takes a routine's frame that holds a file's own
    # (anonymous-namespace) type for a header's and warns; each file keeps its own types.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(RUVO_PCH)
    target_precompile_headers(${target} REUSE_FROM ruvo_pch)
  endif()
endfunction()

# ruvo_module(<name> [DEPS <targets...>] [PUBLIC_DEPS <targets...>])
# Builds a library (static, or shared with RUVO_SHARED_LIBS) from every .cpp in the calling directory (recursively).
# Include paths are rooted at the repository, so code includes "engine/core/Log.h".
function(ruvo_module name)
  cmake_parse_arguments(M "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} ${_srcs})
    ruvo_unity(${name})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_PUBLIC_DEPS})
  endif()
endfunction()

# ruvo_test(<name> LIBS <targets...> [LABELS <labels...>] [TIMEOUT <seconds>])
# One GoogleTest executable from every *.cpp in the calling directory; each test
# case is registered with CTest with a 60 s time-out (or TIMEOUT: a case with bounded waits of
# its own needs a time-out above them, so that it fails with its output rather than being
# killed without it). Tests labelled "window" share one
# display, where windows would take the focus from each other: they run one at a time
# (a CTest resource lock), the other tests alongside.
function(ruvo_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    message(STATUS "ruvo_test(${name}): no sources yet, skipped")
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ruvo_test_support GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE RUVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(_labels ${T_LABELS})
  if(NOT _labels)
    set(_labels unit)
  endif()
  set(_lock "")
  if("window" IN_LIST _labels)
    set(_lock RESOURCE_LOCK display)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${_labels}" ${_lock}
    DISCOVERY_TIMEOUT 60)
endfunction()

# ruvo_bench(<name> LIBS <targets...>) from every *.cpp in the calling directory.
function(ruvo_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  find_package(benchmark REQUIRED)
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every immediate subdirectory of the calling directory that has a CMakeLists.txt.
function(ruvo_add_subdirectories)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(child ${_children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ruvo_fuzz(<name> LIBS <targets...>): a libFuzzer target (clang, RUVO_FUZZ=ON) from
# every *.cpp in the calling directory. scripts/fuzz.sh builds and runs them all.
function(ruvo_fuzz name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(all_fuzzers ${name})
endfunction()
