# zd_worker_suite(NAME LABEL SOURCES ... [LIBS ...]): a suite on the worker fixture
# (tests/engine/worker_fixture.*): each test gets a copy of the demo firm with the real products
# and the scripted backend, and may hold a client's lock from a second process.
include_guard(GLOBAL)

function(zd_worker_suite name label)
  cmake_parse_arguments(WS "" "" "SOURCES;LIBS" ${ARGN})
  zd_test(${name} ${label}
    SOURCES
      ${WS_SOURCES}
      ${PROJECT_SOURCE_DIR}/tests/engine/worker_fixture.cpp
      ${PROJECT_SOURCE_DIR}/tests/host/firm_fixture.cpp
    LIBS zdbr zd_products zd_firmbuilder zd_ui_scripted ${WS_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/host ${PROJECT_SOURCE_DIR}/tests/engine)
  target_compile_definitions(${name} PRIVATE
    HOST_DEMO_FIRM="${CMAKE_BINARY_DIR}/tests/host/demo-firm"
    WORKER_LOCK_HOLDER="$<TARGET_FILE:worker_lock_holder>")
  add_dependencies(${name} host_demo_firm worker_lock_holder)
endfunction()
