# The product stands below the simulator: no file of a product folder includes a sim/ header, and
# no library of one links vantrel_sim. Only the programs' entry points (main.cpp, executables),
# tests, benchmarks and fuzz targets install the simulated backends.
#
# Included by the top CMakeLists.txt, vantrel_check_product_links() checks the links when the
# build is configured; run as a script (cmake -DVANTREL_SOURCE_DIR=... -P LayoutRules.cmake, the
# test test_layout), it checks the includes.
set(VANTREL_PRODUCT_FOLDERS
    platform framework boards codeexport plugins devmgr launchers pport oldstudio installers)

function(_vantrel_check_folder_links dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE" OR _type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_links ${_target} LINK_LIBRARIES)
    get_target_property(_public ${_target} INTERFACE_LINK_LIBRARIES)
    if("vantrel_sim" IN_LIST _links OR "vantrel_sim" IN_LIST _public)
      message(FATAL_ERROR "${_target} (${dir}) links vantrel_sim: product libraries stay below the "
                          "simulator; install simulated backends from a program's entry point")
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _vantrel_check_folder_links(${_sub})
  endforeach()
endfunction()

function(vantrel_check_product_links)
  foreach(_folder IN LISTS VANTREL_PRODUCT_FOLDERS)
    file(GLOB _dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${_folder})
    if(_folder STREQUAL "plugins")
      file(GLOB _dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/plugins/*)
    endif()
    foreach(_dir IN LISTS _dirs)
      if(EXISTS ${_dir}/CMakeLists.txt)
        _vantrel_check_folder_links(${_dir})
      endif()
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  set(_found "")
  foreach(_folder IN LISTS VANTREL_PRODUCT_FOLDERS)
    file(GLOB_RECURSE _files ${VANTREL_SOURCE_DIR}/${_folder}/*.h ${VANTREL_SOURCE_DIR}/${_folder}/*.cpp
         ${VANTREL_SOURCE_DIR}/${_folder}/*.in)
    foreach(_file IN LISTS _files)
      get_filename_component(_name ${_file} NAME)
      if(_name STREQUAL "main.cpp")
        continue()
      endif()
      file(STRINGS ${_file} _hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]sim/")
      if(_hits)
        file(RELATIVE_PATH _rel ${VANTREL_SOURCE_DIR} ${_file})
        string(APPEND _found "\n  ${_rel}: ${_hits}")
      endif()
    endforeach()
  endforeach()
  if(_found)
    message(FATAL_ERROR "Product files include simulator headers (only programs' main.cpp may):${_found}")
  endif()

  # The kit's workers stand below its window: a test job learns of its panel through the
  # interface that jobs/ owns.
  file(GLOB _files ${VANTREL_SOURCE_DIR}/plugins/kit/jobs/*.h ${VANTREL_SOURCE_DIR}/plugins/kit/jobs/*.cpp)
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]plugins/kit/shell/")
    if(_hits)
      file(RELATIVE_PATH _rel ${VANTREL_SOURCE_DIR} ${_file})
      string(APPEND _found "\n  ${_rel}: ${_hits}")
    endif()
  endforeach()
  if(_found)
    message(FATAL_ERROR "plugins/kit/jobs/ includes the kit's shell (it stands below it):${_found}")
  endif()
endif()
