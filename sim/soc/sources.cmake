list(APPEND VANTREL_SIM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/simsoc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simsoccore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socpacketradio.cpp)
