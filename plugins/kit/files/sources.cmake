list(APPEND VANTREL_PLUGINKIT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/filehead.h
    ${CMAKE_CURRENT_LIST_DIR}/filehead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configurationfile.h
    ${CMAKE_CURRENT_LIST_DIR}/configurationfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statefile.h
    ${CMAKE_CURRENT_LIST_DIR}/statefile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registertextfile.h
    ${CMAKE_CURRENT_LIST_DIR}/registertextfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/familylayout.h
    ${CMAKE_CURRENT_LIST_DIR}/familylayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filecommands.h
    ${CMAKE_CURRENT_LIST_DIR}/filecommands.cpp
)
