list(APPEND VANTREL_SUBGHZ_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/commandpanellogic.h
    ${CMAKE_CURRENT_LIST_DIR}/commandpanellogic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandpanelhost.h
    ${CMAKE_CURRENT_LIST_DIR}/commandpanel.h
    ${CMAKE_CURRENT_LIST_DIR}/commandpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandpanelwindowhost.cpp)
