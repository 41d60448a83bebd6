# Installing like a Linux game (cmake --install, and the .deb that scripts/package.sh
# makes with CPack): the program folder, links on the games path, the desktop entry,
# icons drawn by zelbtool, manual pages, AppStream metadata and the documents.
include(GNUInstallDirs)
# Games keep their programs and data in a folder of their own under lib/games, as
# Debian's rules for games have it.
set(ZELB_INSTALL_PROGRAM_DIR "lib/games/zelborat" CACHE STRING
    "the program folder, with zelb, zelbpic, zelbtool and the data files")
set(ZELB_INSTALL_GAMES_DIR "games" CACHE STRING "the folder on PATH with links to the programs")
# Where the project lives; the AppStream id and the screenshots' addresses follow it.
set(ZELB_APP_ID "io.github.zelborat.zelborat" CACHE STRING "the AppStream and desktop id")
set(ZELB_HOMEPAGE "https://github.com/zelborat/zelborat" CACHE STRING "the project's home")
set(ZELB_MAINTAINER "ZELBORAT for Linux developers <maintainers@users.noreply.github.com>"
    CACHE STRING "the package's maintainer")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# An install or a package builds only what it installs (scripts/package.sh builds it).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ZELB_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install_files)
file(MAKE_DIRECTORY ${ZELB_INSTALL_STAGE}/links ${ZELB_INSTALL_STAGE}/man)

# The icons, one a size the desktops ask for.
set(ZELB_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icons "")
foreach(size ${ZELB_ICON_SIZES})
  set(icon ${ZELB_INSTALL_STAGE}/icons/${size}x${size}/zelborat.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELB_INSTALL_STAGE}/icons/${size}x${size}
    COMMAND $<TARGET_FILE:zelbtool> icon ${size} ${icon}
    DEPENDS zelbtool
    COMMENT "Icon ${size}x${size}"
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual pages and the changelog, compressed as Debian keeps them.
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/changelog.in ${ZELB_INSTALL_STAGE}/changelog @ONLY)
set(compressed "")
foreach(source docs/man/zelb.6 docs/man/zelbpic.6 docs/man/zelbtool.6 CHANGELOG)
  if(source STREQUAL "CHANGELOG")
    set(from ${ZELB_INSTALL_STAGE}/changelog)
    set(name changelog)
  else()
    set(from ${CMAKE_SOURCE_DIR}/${source})
    get_filename_component(name ${source} NAME)
  endif()
  set(to ${ZELB_INSTALL_STAGE}/man/${name})
  add_custom_command(
    OUTPUT ${to}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to}
    COMMAND gzip -9nf ${to}
    DEPENDS ${from}
    COMMENT "Compressed ${name}"
    VERBATIM)
  list(APPEND compressed ${to}.gz)
endforeach()
install(FILES ${ZELB_INSTALL_STAGE}/man/zelb.6.gz ${ZELB_INSTALL_STAGE}/man/zelbpic.6.gz
              ${ZELB_INSTALL_STAGE}/man/zelbtool.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
add_custom_target(install_files ALL DEPENDS ${icons} ${compressed})

# The desktop entry and the AppStream metadata, named by the project's id.
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/zelborat.desktop.in
               ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/zelborat.metainfo.xml.in
               ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The program folder, and the links to zelb and zelbtool on the games path (relative,
# so that the tree works wherever it is unpacked; the programs follow them home).
install(TARGETS zelb zelbpic zelbtool RUNTIME DESTINATION ${ZELB_INSTALL_PROGRAM_DIR})
# The window modules are loaded by zelb and zelbpic, never run: they are not executable.
install(TARGETS zelb_window_module zelbpic_window_module LIBRARY DESTINATION ${ZELB_INSTALL_PROGRAM_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${ZELB_DATA_FILES} DESTINATION ${ZELB_INSTALL_PROGRAM_DIR})
file(RELATIVE_PATH to_programs /${ZELB_INSTALL_GAMES_DIR} /${ZELB_INSTALL_PROGRAM_DIR})
foreach(program zelb zelbtool)
  file(CREATE_LINK ${to_programs}/${program} ${ZELB_INSTALL_STAGE}/links/${program} SYMBOLIC)
  install(FILES ${ZELB_INSTALL_STAGE}/links/${program} DESTINATION ${ZELB_INSTALL_GAMES_DIR})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/INPUT.md
              ${CMAKE_SOURCE_DIR}/docs/SETTINGS.md ${CMAKE_SOURCE_DIR}/data/desktop/copyright
              ${ZELB_INSTALL_STAGE}/man/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What play needs, without the tests: ./run.sh and scripts/package.sh build this.
add_custom_target(play DEPENDS zelb zelb_window_module zelbpic zelbpic_window_module zelbtool game_data install_files)

# The Debian package: zelborat_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelborat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZELBORAT for Linux developers")
set(CPACK_PACKAGE_CONTACT ${ZELB_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "action game of the PC-9801, rebuilt for Linux")
set(CPACK_PACKAGE_DESCRIPTION
    "ZELBORAT is a single-player action game of the early 1990s for the NEC\n"
    "PC-9801, rebuilt faithfully as a native Linux program. You steer a ball\n"
    "through walled fields with their own gravity and force points, break the\n"
    "round objects that chase it against hard walls, and clear 60 chapters.\n"
    "\n"
    "The game keeps the original's look, timing, beeper music and quirks, and\n"
    "adds a window, game controllers, replays and screenshots. Each player's\n"
    "high scores are kept in the player's own folder.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZELB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZELB_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
