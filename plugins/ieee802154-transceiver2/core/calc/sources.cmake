list(APPEND VANTREL_QX6592_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/normalviewcalc.cpp
     ${CMAKE_CURRENT_LIST_DIR}/testregisters.cpp ${CMAKE_CURRENT_LIST_DIR}/codeexport.cpp
     ${CMAKE_CURRENT_LIST_DIR}/packetdata.cpp)
