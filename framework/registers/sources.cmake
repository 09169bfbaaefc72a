list(APPEND VANTREL_FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/regviewsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registerrow.h
    ${CMAKE_CURRENT_LIST_DIR}/registerrow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registerviewpage.h
    ${CMAKE_CURRENT_LIST_DIR}/registerviewpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registertree.h
    ${CMAKE_CURRENT_LIST_DIR}/registertree.cpp
)
