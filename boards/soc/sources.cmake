list(APPEND VANTREL_BOARDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/koraldebugchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socv2chips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socv1chips.cpp)
