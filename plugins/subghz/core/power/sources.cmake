list(APPEND VANTREL_SUBGHZ_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/outputpowertable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/referencepatables.cpp)
