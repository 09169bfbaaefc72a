list(APPEND VANTREL_SIM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/simpport.cpp ${CMAKE_CURRENT_LIST_DIR}/simqx9345.cpp
     ${CMAKE_CURRENT_LIST_DIR}/simolderchips.cpp ${CMAKE_CURRENT_LIST_DIR}/simadapterimage.cpp
     ${CMAKE_CURRENT_LIST_DIR}/simdemoboard.cpp)
