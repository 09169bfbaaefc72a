list(APPEND VANTREL_REFERENCE_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/packettestrecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packettestcalc.cpp)
