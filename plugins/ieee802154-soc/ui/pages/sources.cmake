list(APPEND VANTREL_QX6583_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/socnormalview.h
    ${CMAKE_CURRENT_LIST_DIR}/socnormalview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socreadouts.h
    ${CMAKE_CURRENT_LIST_DIR}/socreadouts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socfifopanel.h
    ${CMAKE_CURRENT_LIST_DIR}/socfifopanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soctxtestpanel.h
    ${CMAKE_CURRENT_LIST_DIR}/soctxtestpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packettesthost.h
    ${CMAKE_CURRENT_LIST_DIR}/socpackettests.h
    ${CMAKE_CURRENT_LIST_DIR}/socpackettests.cpp)
