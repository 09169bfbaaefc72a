list(APPEND VANTREL_QX6592_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qx6592commandpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6592memoryview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6592normalview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6592readouts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6592strobes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6592testpanels.cpp)
