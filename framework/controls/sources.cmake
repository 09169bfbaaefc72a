list(APPEND VANTREL_FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uiclock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tooltipctrlex.h
    ${CMAKE_CURRENT_LIST_DIR}/tooltipctrlex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listctrlex.h
    ${CMAKE_CURRENT_LIST_DIR}/listctrlex.cpp
)
