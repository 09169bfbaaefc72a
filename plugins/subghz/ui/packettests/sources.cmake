list(APPEND VANTREL_SUBGHZ_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/packettestrecords.h
    ${CMAKE_CURRENT_LIST_DIR}/packettestrecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packettestcalc.h
    ${CMAKE_CURRENT_LIST_DIR}/packettestcalc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/testpanelcommon.h
    ${CMAKE_CURRENT_LIST_DIR}/testpanelcommon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packetrxpanel.h
    ${CMAKE_CURRENT_LIST_DIR}/packetrxpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packettxpanel.h
    ${CMAKE_CURRENT_LIST_DIR}/packettxpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pertestpanel.h
    ${CMAKE_CURRENT_LIST_DIR}/pertestpanel.cpp)
