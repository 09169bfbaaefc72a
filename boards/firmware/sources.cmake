list(APPEND VANTREL_BOARDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/heximage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/updatefirmware.cpp)
