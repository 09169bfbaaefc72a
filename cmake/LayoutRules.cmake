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
  cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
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

  # The includes of the plug-ins and the framework run one way.
  # Files of the globs (below the source folder) include nothing that the regular expression
  # `forbidden` matches, unless `allowed` matches it too.
  function(_vantrel_forbid_includes globs forbidden allowed why)
    set(_files "")
    foreach(_glob IN LISTS globs)
      file(GLOB_RECURSE _some ${VANTREL_SOURCE_DIR}/${_glob})
      list(APPEND _files ${_some})
    endforeach()
    set(_found "")
    foreach(_file IN LISTS _files)
      file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${forbidden})")
      foreach(_line IN LISTS _lines)
        if(allowed AND _line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(${allowed})")
          continue()
        endif()
        file(RELATIVE_PATH _rel ${VANTREL_SOURCE_DIR} ${_file})
        string(APPEND _found "\n  ${_rel}: ${_line}")
      endforeach()
    endforeach()
    if(_found)
      message(SEND_ERROR "${why}:${_found}")
    endif()
  endfunction()

  # The kit serves every family and knows none, and its workers stand below its window (a test
  # job learns of its panel through the interface that jobs/ owns).
  _vantrel_forbid_includes("plugins/kit/*.h;plugins/kit/*.cpp" "plugins/" "plugins/kit/"
                           "The plug-in kit includes a family or a shared core")
  _vantrel_forbid_includes("plugins/kit/jobs/*.h;plugins/kit/jobs/*.cpp" "plugins/kit/shell/" ""
                           "plugins/kit/jobs/ includes the kit's shell (it stands below it)")
  # The shared cores include only the kit and each other, and reach a window through
  # IPluginWindow, never the main window itself.
  set(_cores plugins/subghz plugins/ieee802154 plugins/ezusb)
  set(_globs "")
  foreach(_core IN LISTS _cores)
    list(APPEND _globs ${_core}/*.h ${_core}/*.cpp)
  endforeach()
  _vantrel_forbid_includes("${_globs}" "plugins/" "plugins/(kit|subghz|ieee802154|ezusb)/"
                           "A shared core includes a family")
  _vantrel_forbid_includes("${_globs}" "plugins/kit/shell/pluginmaindlg\\.h" ""
                           "A shared core includes the main window (pages use IPluginWindow)")

  # No two files of the plug-ins and the framework include each other (a file being its .h and
  # .cpp): the one below learns of the one above through an interface it owns.
  file(GLOB_RECURSE _files ${VANTREL_SOURCE_DIR}/plugins/*.h ${VANTREL_SOURCE_DIR}/plugins/*.cpp
       ${VANTREL_SOURCE_DIR}/framework/*.h ${VANTREL_SOURCE_DIR}/framework/*.cpp)
  set(_stems "")
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _rel ${VANTREL_SOURCE_DIR} ${_file})
    string(REGEX REPLACE "\\.(h|cpp)$" "" _stem "${_rel}")
    list(APPEND _stems ${_stem})
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\\.h\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\\.h\".*" "\\1" _included "${_line}")
      if(NOT _included STREQUAL _stem)
        list(APPEND _includes_${_stem} ${_included})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _stems)
  set(_found "")
  foreach(_stem IN LISTS _stems)
    foreach(_included IN LISTS _includes_${_stem})
      if(_stem STRLESS _included AND _stem IN_LIST _includes_${_included})
        string(APPEND _found "\n  ${_stem} <-> ${_included}")
      endif()
    endforeach()
  endforeach()
  if(_found)
    message(SEND_ERROR "Files include each other:${_found}")
  endif()
endif()
