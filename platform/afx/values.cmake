# The value classes of zd_afx: arrays, files, archives, times and path helpers.
target_sources(zd_afx PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/values/array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/archive_exception.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/ctime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/file_exception.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/file_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/memfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/pathutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/values/stdiofile.cpp)
