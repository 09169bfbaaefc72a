list(APPEND VANTREL_SUBGHZ_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/codeexportcontent.h
    ${CMAKE_CURRENT_LIST_DIR}/codeexportcontent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugincodeexport.h
    ${CMAKE_CURRENT_LIST_DIR}/plugincodeexport.cpp
)
