list(APPEND VANTREL_REFERENCE_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/statusreadouts.h
    ${CMAKE_CURRENT_LIST_DIR}/statusreadouts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/referencefamily.h
    ${CMAKE_CURRENT_LIST_DIR}/referencefamily.cpp
)
