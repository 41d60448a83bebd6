# Installing like a Linux game (cmake --install, and the .deb that scripts/package.sh
# makes with CPack): the program folder, the data folder, links on the games path,
# the desktop entry, icons drawn by zelbtool, manual pages, AppStream metadata and the
# documents.
include(GNUInstallDirs)
# Games keep their programs in a folder of their own under lib/games and the data,
# the same on every architecture, under share/games, as Debian's rules for games have it.
set(ZELB_INSTALL_PROGRAM_DIR "lib/games/zelborat" CACHE STRING
    "the program folder, with zelb, zelbpic, zelbtool and the window module")
set(ZELB_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/games/zelborat" CACHE STRING
    "the data folder, with the chapters, songs, effects, glyphs and texts")
set(ZELB_INSTALL_GAMES_DIR "games" CACHE STRING "the folder on PATH with links to the programs")
# The package's prefix; the desktop entry names the game by its full path under it.
set(ZELB_PACKAGE_PREFIX /usr)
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
file(MAKE_DIRECTORY ${ZELB_INSTALL_STAGE}/links ${ZELB_INSTALL_STAGE}/man ${ZELB_INSTALL_STAGE}/docs)

# An installed zelb finds its data and documents from its own folder, wherever the tree
# was installed or unpacked.
file(RELATIVE_PATH data_from_program /${ZELB_INSTALL_PROGRAM_DIR} /${ZELB_INSTALL_DATA_DIR})
file(RELATIVE_PATH docs_from_program /${ZELB_INSTALL_PROGRAM_DIR} /${CMAKE_INSTALL_DOCDIR})
target_compile_definitions(zelb_host PRIVATE ZELB_DATA_FROM_PROGRAM="${data_from_program}/"
                                             ZELB_DOCS_FROM_PROGRAM="${docs_from_program}/")

# The release's date as the changelog and the manual pages write it (Sakamoto's rule
# gives the weekday).
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" date_ok "${ZELB_RELEASE_DATE}")
if(NOT date_ok)
  message(FATAL_ERROR "ZELB_RELEASE_DATE is '${ZELB_RELEASE_DATE}', not YYYY-MM-DD")
endif()
set(release_day_text ${CMAKE_MATCH_3})
math(EXPR release_year "${CMAKE_MATCH_1}")
math(EXPR release_month "1${CMAKE_MATCH_2} - 100")
math(EXPR release_day "1${CMAKE_MATCH_3} - 100")
set(month_names January February March April May June July August September October November December)
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
set(day_names Sun Mon Tue Wed Thu Fri Sat)
math(EXPR month_index "${release_month} - 1")
list(GET month_names ${month_index} month_name)
list(GET month_offsets ${month_index} month_offset)
set(y ${release_year})
if(release_month LESS 3)
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${month_offset} + ${release_day}) % 7")
list(GET day_names ${weekday} day_name)
string(SUBSTRING ${month_name} 0 3 month_short)
set(ZELB_RELEASE_CHANGELOG_DATE "${day_name}, ${release_day_text} ${month_short} ${release_year} 00:00:00 +0000")
set(ZELB_RELEASE_MONTH "${month_name} ${release_year}")

# The icons, one a size the desktops ask for, and a scalable one.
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
set(icon ${ZELB_INSTALL_STAGE}/icons/scalable/zelborat.svg)
add_custom_command(
  OUTPUT ${icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELB_INSTALL_STAGE}/icons/scalable
  COMMAND $<TARGET_FILE:zelbtool> icon --svg ${icon}
  DEPENDS zelbtool
  COMMENT "Icon, scalable"
  VERBATIM)
list(APPEND icons ${icon})
install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The window's own icon, at the sizes a window list, a task bar and a switcher show,
# compiled into the window module; its class names the desktop entry.
set(ZELB_WINDOW_ICON_SIZES 16 22 24 32 48 64 128)
set(window_icon ${CMAKE_BINARY_DIR}/window_icon/window_icon_data.cpp)
add_custom_command(
  OUTPUT ${window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/window_icon
  COMMAND $<TARGET_FILE:zelbtool> icon --window ${window_icon} ${ZELB_WINDOW_ICON_SIZES}
  DEPENDS zelbtool
  COMMENT "The window's icon"
  VERBATIM)
target_sources(zelb_window_module PRIVATE ${window_icon})
target_include_directories(zelb_window_module PRIVATE ${CMAKE_SOURCE_DIR}/src/backends/sdl)
target_compile_definitions(zelb_window_module PRIVATE ZELB_APP_ID="${ZELB_APP_ID}")
pkg_check_modules(WINDOW_X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(zelb_window_module PRIVATE PkgConfig::WINDOW_X11)

# The manual pages and the changelog with the release's version and date, and the
# documents over 4 kB, compressed as Debian keeps them.
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/changelog.in ${ZELB_INSTALL_STAGE}/man/changelog @ONLY)
set(compressed "")
foreach(page zelb.6 zelbpic.6 zelbtool.6)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page} ${ZELB_INSTALL_STAGE}/man/${page} @ONLY)
endforeach()
foreach(name zelb.6 zelbpic.6 zelbtool.6 changelog)
  set(from ${ZELB_INSTALL_STAGE}/man/${name})
  add_custom_command(
    OUTPUT ${from}.gz
    COMMAND gzip -9nkf ${from}
    DEPENDS ${from}
    COMMENT "Compressed ${name}"
    VERBATIM)
  list(APPEND compressed ${from}.gz)
endforeach()
install(FILES ${ZELB_INSTALL_STAGE}/man/zelb.6.gz ${ZELB_INSTALL_STAGE}/man/zelbpic.6.gz
              ${ZELB_INSTALL_STAGE}/man/zelbtool.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The players' README (the source's own README is about building), the scripts' and the
# settings' documents, the copyright file and the changelog.
set(docs "")
foreach(source data/desktop/README.md docs/INPUT.md docs/SETTINGS.md)
  get_filename_component(name ${source} NAME)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  file(SIZE ${CMAKE_SOURCE_DIR}/${source} size)
  if(size GREATER 4096)
    set(to ${ZELB_INSTALL_STAGE}/docs/${name}.gz)
    add_custom_command(
      OUTPUT ${to}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${ZELB_INSTALL_STAGE}/docs/${name}
      COMMAND gzip -9nf ${ZELB_INSTALL_STAGE}/docs/${name}
      DEPENDS ${CMAKE_SOURCE_DIR}/${source}
      COMMENT "Compressed ${name}"
      VERBATIM)
    list(APPEND compressed ${to})
    list(APPEND docs ${to})
  else()
    list(APPEND docs ${CMAKE_SOURCE_DIR}/${source})
  endif()
endforeach()
install(FILES ${docs} ${CMAKE_SOURCE_DIR}/data/desktop/copyright ${ZELB_INSTALL_STAGE}/man/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(install_files ALL DEPENDS ${icons} ${compressed})

# The desktop entry and the AppStream metadata, named by the project's id.
set(ZELB_DESKTOP_EXEC ${ZELB_PACKAGE_PREFIX}/${ZELB_INSTALL_GAMES_DIR}/zelb)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/zelborat.desktop.in
               ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/zelborat.metainfo.xml.in
               ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELB_INSTALL_STAGE}/${ZELB_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The program folder, the data folder, and the links to the programs on the games path
# (relative, so that the tree works wherever it is unpacked; the programs follow them
# home).
install(TARGETS zelb zelbpic zelbtool RUNTIME DESTINATION ${ZELB_INSTALL_PROGRAM_DIR})
# The window modules are loaded by zelb and zelbpic, never run: they are not executable.
install(TARGETS zelb_window_module zelbpic_window_module LIBRARY DESTINATION ${ZELB_INSTALL_PROGRAM_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${ZELB_DATA_FILES} DESTINATION ${ZELB_INSTALL_DATA_DIR})
file(RELATIVE_PATH to_programs /${ZELB_INSTALL_GAMES_DIR} /${ZELB_INSTALL_PROGRAM_DIR})
foreach(program zelb zelbpic zelbtool)
  file(CREATE_LINK ${to_programs}/${program} ${ZELB_INSTALL_STAGE}/links/${program} SYMBOLIC)
  install(FILES ${ZELB_INSTALL_STAGE}/links/${program} DESTINATION ${ZELB_INSTALL_GAMES_DIR})
endforeach()

# lintian's word on the programs' folder, answered (see the file).
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zelborat)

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
# zelb loads inih only when it reads the player's settings (dlopen), so the library is
# not among those its file names: the dependency is given here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libinih1")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${ZELB_PACKAGE_PREFIX})
include(CPack)
