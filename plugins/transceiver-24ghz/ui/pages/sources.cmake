list(APPEND VANTREL_QX6546_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/pagestyle.cpp
     ${CMAKE_CURRENT_LIST_DIR}/qx6546normalview.cpp ${CMAKE_CURRENT_LIST_DIR}/simpletestpanels.cpp
     ${CMAKE_CURRENT_LIST_DIR}/packetrxpanel.cpp ${CMAKE_CURRENT_LIST_DIR}/packettxpanel.cpp
     ${CMAKE_CURRENT_LIST_DIR}/hopsequencepanel.cpp ${CMAKE_CURRENT_LIST_DIR}/fhnetworkpanel.cpp
     ${CMAKE_CURRENT_LIST_DIR}/qx6546commandpanel.cpp ${CMAKE_CURRENT_LIST_DIR}/qx6546readouts.cpp
     ${CMAKE_CURRENT_LIST_DIR}/qx6546testpanels.h)
