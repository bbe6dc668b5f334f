# What an installation carries: the three programs, and with INSTALL_EXTRAS the
# sample show in share/dwip-this/data (where the programs look for it), the
# manual pages, the desktop entry and its icon. The extras are made at build
# time: the sample media by make-media, the icon from its logo.
include(GNUInstallDirs)
install(TARGETS dwip-this dwip-capture dwip-fit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

option(INSTALL_EXTRAS "Make and install the sample show, the manual pages, the desktop entry and its icon" OFF)
if(INSTALL_EXTRAS)
  set(extras ${CMAKE_BINARY_DIR}/install-extras)
  file(MAKE_DIRECTORY ${extras})
  set(package_tools ${CMAKE_SOURCE_DIR}/tools/package)
  find_program(HELP2MAN help2man REQUIRED)
  find_program(CONVERT convert REQUIRED)
  add_custom_command(OUTPUT ${extras}/data/Fast.mp3
    COMMAND make-media ${extras}/data
    DEPENDS make-media
    COMMENT "Writing the sample show")
  add_custom_command(OUTPUT ${extras}/dwip-this.png
    COMMAND sh ${package_tools}/make_icon.sh ${extras}/data/qorlogo.jpg ${extras}/dwip-this.png
    DEPENDS ${extras}/data/Fast.mp3 ${package_tools}/make_icon.sh)
  foreach(program dwip-this dwip-capture dwip-fit)
    add_custom_command(OUTPUT ${extras}/${program}.1
      COMMAND ${HELP2MAN} --no-info --no-discard-stderr --include=${package_tools}/${program}.h2m
              --output=${extras}/${program}.1 $<TARGET_FILE:${program}>
      DEPENDS ${program} ${package_tools}/${program}.h2m)
  endforeach()
  add_custom_target(install_extras ALL
    DEPENDS ${extras}/data/Fast.mp3 ${extras}/dwip-this.png ${extras}/dwip-this.1 ${extras}/dwip-capture.1
    ${extras}/dwip-fit.1)
  install(DIRECTORY ${extras}/data DESTINATION ${CMAKE_INSTALL_DATADIR}/dwip-this)
  install(FILES ${extras}/dwip-this.1 ${extras}/dwip-capture.1 ${extras}/dwip-fit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${package_tools}/dwip-this.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${extras}/dwip-this.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
