list(APPEND VANTREL_SIM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ezusbboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ezusbkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fhnetwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qx6546core.cpp)
