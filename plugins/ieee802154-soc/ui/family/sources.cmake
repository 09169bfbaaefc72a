list(APPEND VANTREL_QX6583_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qx6583family.h
    ${CMAKE_CURRENT_LIST_DIR}/qx6583family.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socaccess.h
    ${CMAKE_CURRENT_LIST_DIR}/socaccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socregisterview.h
    ${CMAKE_CURRENT_LIST_DIR}/socregisterview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socfamily.h
    ${CMAKE_CURRENT_LIST_DIR}/socfamily.cpp)
