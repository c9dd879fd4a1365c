# The window model: message maps, the queue, modal loops, dialogs and controls.
zd_test(afx_window_tests afx
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_test_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_messages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_queue_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_modal_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_dialog_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_controls_test.cpp
  LIBS zd_afx zd_ui_scripted)
