# The value-class suite, and a small program that opens a file from a second process.
add_executable(afx_values_share_probe ${CMAKE_CURRENT_LIST_DIR}/values_share_probe.cpp)
target_compile_options(afx_values_share_probe PRIVATE ${ZD_WARNINGS})
target_link_libraries(afx_values_share_probe PRIVATE zd_afx)

zd_test(afx_values_tests afx
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/values_archive_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/values_array_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/values_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/values_memfile_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/values_path_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/values_stdiofile_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/values_time_test.cpp
  LIBS zd_afx)
target_compile_definitions(afx_values_tests PRIVATE
  ZD_SHARE_PROBE="$<TARGET_FILE:afx_values_share_probe>")
add_dependencies(afx_values_tests afx_values_share_probe)
