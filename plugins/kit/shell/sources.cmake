list(APPEND VANTREL_PLUGINKIT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/hostaccess.h
    ${CMAKE_CURRENT_LIST_DIR}/hostaccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panelprotocol.h
    ${CMAKE_CURRENT_LIST_DIR}/panelprotocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kitnormalview.h
    ${CMAKE_CURRENT_LIST_DIR}/pluginfamily.h
    ${CMAKE_CURRENT_LIST_DIR}/pluginfamily.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pluginmaindlg.h
    ${CMAKE_CURRENT_LIST_DIR}/pluginmaindlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chipstatuspanel.h
    ${CMAKE_CURRENT_LIST_DIR}/chipstatuspanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewtabdlg.h
    ${CMAKE_CURRENT_LIST_DIR}/viewtabdlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pluginentry.h
    ${CMAKE_CURRENT_LIST_DIR}/pluginentry.cpp
)
