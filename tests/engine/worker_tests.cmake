# The backup/restore worker, run through the real client status dialog on copies of the demo firm
# with the real products and the scripted backend. A small program holds a client's lock from a
# second process.
include(${CMAKE_CURRENT_LIST_DIR}/worker_suite.cmake)

add_executable(worker_lock_holder worker_lock_holder.cpp)
target_compile_options(worker_lock_holder PRIVATE ${ZD_WARNINGS})
target_link_libraries(worker_lock_holder PRIVATE zd_host)

zd_worker_suite(worker_tests engine
  SOURCES
    worker_space_test.cpp
    worker_copy_test.cpp
    worker_safety_test.cpp
    worker_staging_test.cpp
    worker_locks_test.cpp
    commit_queue_test.cpp)
