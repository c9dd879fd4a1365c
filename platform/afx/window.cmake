# The window model: windows, controls, dialogs, message maps, data exchange, the message queue,
# message boxes, the wait cursor and the UI backend interface.
target_sources(zd_afx PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/window/actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/animate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/combo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/listbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/listview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/controls/static.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/cwnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/ddx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/default_proc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/gdi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/inspect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/message_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/mfc_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/msgbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/waitcursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/win32_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/window_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/winapp.cpp)
