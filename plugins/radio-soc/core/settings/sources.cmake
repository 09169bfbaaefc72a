list(APPEND VANTREL_RADIOSOC_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/normalviewsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panelrecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panelregisters.cpp)
