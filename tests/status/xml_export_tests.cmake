# The encrypted client XML export: runs of the client status dialog in MODE_XML_EXPORT on copies of
# the demo firm, with the real encryption component (Ciphra.dll in the application folder, the
# build's bin/), its reading side and `zdhost decrypt`.
include(${PROJECT_SOURCE_DIR}/tests/engine/worker_suite.cmake)

zd_worker_suite(xml_export_tests status
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/xml_export_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_export_encrypt_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_export_run_test.cpp
  LIBS zd_ciphra)
target_compile_definitions(xml_export_tests PRIVATE ZDHOST="$<TARGET_FILE:zdhost>")
add_dependencies(xml_export_tests ciphra_dll zdhost)
