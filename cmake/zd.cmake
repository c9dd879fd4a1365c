# Shared build rules of the project.

set(ZD_WARNINGS -Wall -Wextra -Werror)
# g++ 12 at -O3 reports overlaps inside std::string's own concatenation that cannot happen (a
# known false positive of that release); the warning stays on everywhere else.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ZD_WARNINGS -Wno-restrict)
endif()

if(ZD_SANITIZE)
  set(ZD_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZD_SANITIZER_FLAGS})
  add_link_options(${ZD_SANITIZER_FLAGS})
endif()

# A piece is a folder with its own CMakeLists.txt; a folder that is not there yet is skipped.
macro(zd_add_piece dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

# zd_library(NAME [SHARED|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A platform or host library: headers under include/, sources under src/.
function(zd_library name)
  cmake_parse_arguments(ZL "STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ZL_STATIC)
    add_library(${name} STATIC ${ZL_SOURCES})
  else()
    add_library(${name} SHARED ${ZL_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${ZD_WARNINGS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_link_libraries(${name} PUBLIC ${ZL_PUBLIC_LIBS} PRIVATE ${ZL_PRIVATE_LIBS})
endfunction()

# zd_test(NAME LABEL SOURCES ... [LIBS ...])
# A GoogleTest suite; every test of it carries the folder's label.
function(zd_test name label)
  cmake_parse_arguments(ZT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_compile_options(${name} PRIVATE ${ZD_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ZT_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${label}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
endfunction()
