list(APPEND VANTREL_QX6593_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qx6593normalview.h
    ${CMAKE_CURRENT_LIST_DIR}/qx6593normalview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6593txtestpanel.h
    ${CMAKE_CURRENT_LIST_DIR}/qx6593txtestpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6593readouts.h
    ${CMAKE_CURRENT_LIST_DIR}/qx6593readouts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gpiodialog.h
    ${CMAKE_CURRENT_LIST_DIR}/gpiodialog.cpp)
