list(APPEND VANTREL_SUBGHZ_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/normalviewbase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalviewpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalviewdescription.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalviewhelp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalviewhost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settingscheckpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/componentspanel.cpp)
