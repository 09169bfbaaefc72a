list(APPEND VANTREL_SIM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/air.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputpower.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packetradio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/radiofirmware.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6546radio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6592radio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chipmodels.cpp)
