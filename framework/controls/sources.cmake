list(APPEND VANTREL_FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uiclock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tooltipctrlex.h
    ${CMAKE_CURRENT_LIST_DIR}/tooltipctrlex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listctrlex.h
    ${CMAKE_CURRENT_LIST_DIR}/listctrlex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/coloredit.h
    ${CMAKE_CURRENT_LIST_DIR}/coloredit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/colorcombobox.h
    ${CMAKE_CURRENT_LIST_DIR}/colorcombobox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hyperlink.h
    ${CMAKE_CURRENT_LIST_DIR}/hyperlink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/splitterbar.h
    ${CMAKE_CURRENT_LIST_DIR}/splitterbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tabctrlex.h
    ${CMAKE_CURRENT_LIST_DIR}/tabctrlex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls.qrc
)
