list(APPEND VANTREL_RADIOSOC_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/socsimpletests.h
    ${CMAKE_CURRENT_LIST_DIR}/socsimpletests.cpp)
