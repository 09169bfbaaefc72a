list(APPEND VANTREL_RADIOSOC_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/socnormalview.h
    ${CMAKE_CURRENT_LIST_DIR}/socnormalview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soctestpanels.h
    ${CMAKE_CURRENT_LIST_DIR}/soctestpanels.cpp)
