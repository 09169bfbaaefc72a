# The installed tree (cmake --install): programs in bin, every shared library and plug-in in a
# private library folder that the programs find through their run path, the shipped data in the
# data folder, the udev rules and the desktop entry. Every target of the source folders is picked
# up by its kind, so a new program, library or plug-in installs without a rule of its own.
include(GNUInstallDirs)

set(VANTREL_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vantrel)
set(VANTREL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/vantrel)
# udev reads rules below the /usr prefix only; other prefixes ship the file for boardsetup.
set(VANTREL_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Folder below the prefix for the board access rules")
# The rules file as the build makes it (installers/), beside the shipped data.
set(VANTREL_UDEV_RULES ${VANTREL_OUT_DIR}/share/60-vantrel.rules)

# Run path of the programs: from bin to the library folder.
file(RELATIVE_PATH _vantrel_bin_to_lib /p/${CMAKE_INSTALL_BINDIR} /p/${VANTREL_INSTALL_LIBDIR})
# The library folder reaches the shipped data through "share", as the build folder does.
file(RELATIVE_PATH _vantrel_lib_to_data /p/${VANTREL_INSTALL_LIBDIR} /p/${VANTREL_INSTALL_DATADIR})

# Installs the programs, shared libraries and plug-ins defined in `dir` and its subfolders; the
# tests and benchmarks are not installed.
function(vantrel_install_targets dir)
  if(dir MATCHES "^${CMAKE_SOURCE_DIR}/(tests|bench)(/|$)")
    return()
  endif()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      set_target_properties(${_t} PROPERTIES INSTALL_RPATH "$ORIGIN/${_vantrel_bin_to_lib}")
      install(TARGETS ${_t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    elseif(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
      set_target_properties(${_t} PROPERTIES INSTALL_RPATH "$ORIGIN")
      install(TARGETS ${_t} LIBRARY DESTINATION ${VANTREL_INSTALL_LIBDIR})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    vantrel_install_targets(${_sub})
  endforeach()
endfunction()

# Everything the build puts beside the programs as share/ (with the generated udev rules).
function(vantrel_install_data)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/share/ DESTINATION ${VANTREL_INSTALL_DATADIR})
  install(FILES ${VANTREL_UDEV_RULES} DESTINATION ${VANTREL_INSTALL_DATADIR})
  install(FILES ${VANTREL_UDEV_RULES} DESTINATION ${VANTREL_UDEV_RULES_DIR})
  install(CODE "
    set(_lib \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VANTREL_INSTALL_LIBDIR}\")
    file(MAKE_DIRECTORY \"\${_lib}\")
    file(REMOVE \"\${_lib}/share\")
    file(CREATE_LINK \"${_vantrel_lib_to_data}\" \"\${_lib}/share\" SYMBOLIC)")
  # The desktop entry names the installed program by its full path, known once the prefix is.
  install(FILES ${CMAKE_SOURCE_DIR}/framework/controls/res/vantrel32.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME vantrel-studio.png)
  install(CODE "
    set(VANTREL_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/VantrelStudio\")
    configure_file(\"${CMAKE_SOURCE_DIR}/installers/linux/vantrel-studio.desktop.in\"
                   \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/vantrel-studio.desktop\"
                   @ONLY)")
endfunction()

function(vantrel_install)
  vantrel_install_targets(${CMAKE_SOURCE_DIR})
  vantrel_install_data()
endfunction()
