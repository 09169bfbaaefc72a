list(APPEND VANTREL_SUBGHZ_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/simpletestsettings.h
    ${CMAKE_CURRENT_LIST_DIR}/simpletestsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simpletestregisters.h
    ${CMAKE_CURRENT_LIST_DIR}/simpletestregisters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simpletesthost.h
    ${CMAKE_CURRENT_LIST_DIR}/panelhelptips.h
    ${CMAKE_CURRENT_LIST_DIR}/panelhelptips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simpletestpanel.h
    ${CMAKE_CURRENT_LIST_DIR}/simpletestpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simpletestwindowhost.cpp)
