list(APPEND VANTREL_RADIOSOC_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/radiosocfamily.h
    ${CMAKE_CURRENT_LIST_DIR}/radiosocfamily.cpp
    ${CMAKE_CURRENT_LIST_DIR}/radioaccess.h
    ${CMAKE_CURRENT_LIST_DIR}/radioaccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recordpages.h
    ${CMAKE_CURRENT_LIST_DIR}/recordpages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/revisionhistory.cpp)
