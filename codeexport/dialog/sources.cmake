list(APPEND VNTS_CODEEXPORT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/codeexportdlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/helptext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exports.cpp)
