list(APPEND VANTREL_BOARDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/koraldebugifv2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/koraldebugifv2flash.cpp)
