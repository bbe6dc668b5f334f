# The version, read from the top project(VERSION) so that every build (the
# Windows and web ones are projects of their own) carries the same number.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt version_line REGEX "^project\\(DwipThis VERSION ")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" DWIP_THIS_VERSION "${version_line}")
if(NOT DWIP_THIS_VERSION)
  message(FATAL_ERROR "No version in the top CMakeLists.txt's project() line")
endif()
