list(APPEND VANTREL_QX6559_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/memoryviewpage.cpp ${CMAKE_CURRENT_LIST_DIR}/panelcommon.cpp
     ${CMAKE_CURRENT_LIST_DIR}/packetrxpanel.cpp ${CMAKE_CURRENT_LIST_DIR}/packettxpanel.cpp
     ${CMAKE_CURRENT_LIST_DIR}/qx6559commandpanel.cpp ${CMAKE_CURRENT_LIST_DIR}/qx6559normalview.cpp
     ${CMAKE_CURRENT_LIST_DIR}/qx6559readouts.cpp ${CMAKE_CURRENT_LIST_DIR}/qx6559strobes.cpp
     ${CMAKE_CURRENT_LIST_DIR}/txtestmodepanel.cpp ${CMAKE_CURRENT_LIST_DIR}/qx6559panels.h)
