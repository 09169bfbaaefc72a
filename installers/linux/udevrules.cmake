# The udev rules that let the logged-in user open the evaluation boards' USB devices and the debug
# probes' serial ports (the uaccess tag), made from the board table. Included from a CMakeLists it
# defines vantrel_udev_rules(); run with cmake -P it writes the file.
#
#   cmake -DTABLE=<boards.tsv> -DOUTPUT=<rules file> -P udevrules.cmake
#
# Table rows are "board type<TAB>vendor<TAB>product" in hexadecimal; rows whose type is "probe"
# name a debug probe, whose serial ports are granted instead of its USB device. Rows that do not
# parse are skipped, as the program skips them. One rule per vendor/product pair and kind.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  # Four lower-case hex digits, as sysfs shows the ids; empty when `text` is not 1 to 4 hex digits
  # (after an optional 0x), the form the program's own reader takes.
  function(_vantrel_hex16 text out)
    string(TOLOWER "${text}" t)
    string(REGEX REPLACE "^0x(.)" "\\1" t "${t}")
    if(NOT t MATCHES "^[0-9a-f][0-9a-f]?[0-9a-f]?[0-9a-f]?$")
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    string(LENGTH "${t}" n)
    math(EXPR pad "4 - ${n}")
    string(REPEAT "0" ${pad} zeros)
    set(${out} "${zeros}${t}" PARENT_SCOPE)
  endfunction()

  file(STRINGS "${TABLE}" lines)
  set(text "# Vantrel Studio: the logged-in user may open the evaluation boards and the debug probes'\n")
  string(APPEND text "# serial ports. Made from boards.tsv when the program is built.\n")
  set(seen "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX MATCHALL "[^ \t\r]+" fields "${line}")
    list(LENGTH fields n)
    if(n LESS 3)
      continue()
    endif()
    list(GET fields 0 type)
    list(GET fields 1 vid)
    list(GET fields 2 pid)
    _vantrel_hex16("${vid}" vid)
    _vantrel_hex16("${pid}" pid)
    if(type STREQUAL "probe")
      set(kind tty)
    else()
      _vantrel_hex16("${type}" type)
      set(kind usb)
      if(type STREQUAL "")
        continue()
      endif()
    endif()
    if(vid STREQUAL "" OR pid STREQUAL "" OR "${kind}:${vid}:${pid}" IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${kind}:${vid}:${pid}")
    if(kind STREQUAL "usb")
      string(APPEND text "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", "
                         "ATTR{idVendor}==\"${vid}\", ATTR{idProduct}==\"${pid}\", TAG+=\"uaccess\"\n")
    else()
      string(APPEND text "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"${vid}\", ATTRS{idProduct}==\"${pid}\", "
                         "TAG+=\"uaccess\"\n")
    endif()
  endforeach()
  file(WRITE "${OUTPUT}" "${text}")
  return()
endif()

set(_vantrel_udev_script ${CMAKE_CURRENT_LIST_FILE})

# vantrel_udev_rules(TARGET name TABLE boards.tsv OUTPUT file): a target that remakes the rules
# file whenever the table changes.
function(vantrel_udev_rules)
  cmake_parse_arguments(A "" "TARGET;TABLE;OUTPUT" "" ${ARGN})
  add_custom_command(OUTPUT ${A_OUTPUT}
      COMMAND ${CMAKE_COMMAND} -DTABLE=${A_TABLE} -DOUTPUT=${A_OUTPUT} -P ${_vantrel_udev_script}
      DEPENDS ${A_TABLE} ${_vantrel_udev_script}
      COMMENT "Making the board access rules from ${A_TABLE}")
  add_custom_target(${A_TARGET} ALL DEPENDS ${A_OUTPUT})
endfunction()
