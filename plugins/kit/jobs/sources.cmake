list(APPEND VANTREL_PLUGINKIT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pollworker.h
    ${CMAKE_CURRENT_LIST_DIR}/pollworker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/testjob.h
    ${CMAKE_CURRENT_LIST_DIR}/testjob.cpp
    ${CMAKE_CURRENT_LIST_DIR}/testjobowner.h
)
