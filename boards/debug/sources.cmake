list(APPEND VANTREL_BOARDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/koraldebugbatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/koraldebugif.cpp
    ${CMAKE_CURRENT_LIST_DIR}/debugmemory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/debugflash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/koraldebugifv1.cpp)
