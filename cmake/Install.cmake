# Installing like any Linux program: `cmake --install build` (prefix /usr/local, DESTDIR honoured)
# puts the programs in bin/, the data in share/quillmarsh/, the desktop entry, the icons and the
# manual pages where desktops and man look; `cpack -G DEB` in the build folder makes two .debs of
# the same tree under /usr: the player with its data in `quillmarsh`, and the authoring tools
# (exporter, script tool), which alone need FFmpeg's libraries, in `quillmarsh-tools`.
include(GNUInstallDirs)

set(QUILL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/quillmarsh)
set(QUILL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc)
set(QUILL_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The player finds the data from its own folder, so the relative path is all it needs.
file(RELATIVE_PATH quill_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quillmarsh)
target_compile_definitions(app PUBLIC QUILL_DATA_FROM_BIN="${quill_data_from_bin}")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Manual pages, compressed as Debian ships them (-n: no time stamp, so rebuilds are the same bytes).
set(QUILL_MAN_BUILD_DIR ${CMAKE_BINARY_DIR}/man)
set(quill_man_pages "")
# Programs installed by this tree (the authoring tools are optional), as the install test reads them.
set(QUILL_INSTALLED_PROGRAMS "")
foreach(program quillmarsh quillmarsh-export quillmarsh-script)
    if(NOT TARGET ${program})
        continue()
    endif()
    # The player and its data in one package, the authoring tools in the other.
    if(program STREQUAL "quillmarsh")
        set(component player)
    else()
        set(component tools)
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    list(APPEND QUILL_INSTALLED_PROGRAMS ${program})
    # The version in the page's header comes from the project.
    configure_file(${QUILL_PACKAGING_DIR}/man/${program}.1.in ${QUILL_MAN_BUILD_DIR}/${program}.1 @ONLY)
    set(page ${QUILL_MAN_BUILD_DIR}/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
        COMMAND gzip -9n -c ${QUILL_MAN_BUILD_DIR}/${program}.1 > ${page}
        DEPENDS ${QUILL_MAN_BUILD_DIR}/${program}.1
        COMMENT "Compressing the manual page of ${program}")
    list(APPEND quill_man_pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(quill_manpages ALL DEPENDS ${quill_man_pages})

# The data as shipped in build/dist: archive, music, the readme that Info opens.
install(FILES ${QUILL_DIST_DIR}/quillmarsh.rar ${QUILL_DIST_DIR}/quillmarsh.mp3 ${QUILL_DIST_DIR}/readme.txt
        DESTINATION ${QUILL_SHARE_DIR} COMPONENT player)

install(FILES ${QUILL_PACKAGING_DIR}/quillmarsh.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT player)

# The window's icon as the asset generator paints it. The files appear at build time, so the
# check is made at install time: until the generator writes them nothing is installed (not even
# the folders), and no stand-in is ever shipped.
set(QUILL_ICON_SIZES 48 128 256)
foreach(size IN LISTS QUILL_ICON_SIZES)
    set(icon ${CMAKE_BINARY_DIR}/icons/quillmarsh-${size}.png)
    set(folder ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    install(CODE "if(EXISTS \"${icon}\")
        file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${folder}\" TYPE FILE RENAME quillmarsh.png
             FILES \"${icon}\")
    endif()" COMPONENT player)
endforeach()

# Debian wants a copyright file and, for a native package, a compressed changelog.
set(quill_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${QUILL_PACKAGING_DIR}/changelog.in ${quill_changelog} @ONLY)
add_custom_command(OUTPUT ${quill_changelog}.gz
    COMMAND gzip -9n -c ${quill_changelog} > ${quill_changelog}.gz
    DEPENDS ${quill_changelog}
    COMMENT "Compressing the changelog")
add_custom_target(quill_changelog ALL DEPENDS ${quill_changelog}.gz)
# Each package carries its own copy, in the folder named after it.
install(FILES ${QUILL_PACKAGING_DIR}/copyright ${quill_changelog}.gz DESTINATION ${QUILL_DOC_DIR}/quillmarsh
        COMPONENT player)
set(quill_components player)
if(NOT QUILL_INSTALLED_PROGRAMS STREQUAL "quillmarsh")
    list(APPEND quill_components tools)
    install(FILES ${QUILL_PACKAGING_DIR}/copyright ${quill_changelog}.gz
            DESTINATION ${QUILL_DOC_DIR}/quillmarsh-tools COMPONENT tools)
endif()

# The .debs: the same tree under /usr, stripped, one package per component, dependencies read
# from the libraries each package's programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmarsh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tessavine)
set(CPACK_PACKAGE_CONTACT "Tessavine <demo@tessavine.example.org>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Without the authoring tools in this build there is no tools package.
set(CPACK_COMPONENTS_ALL ${quill_components})
set(CPACK_DEBIAN_PLAYER_PACKAGE_NAME quillmarsh)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quillmarsh-tools)
# The first line is the synopsis.
set(CPACK_DEBIAN_PLAYER_DESCRIPTION "real-time demo drawn in software in step with its music
Quillmarsh, by the group Tessavine, draws nineteen effects into a 512 x 256
frame in software, in step with its own soundtrack, scheduled by an XML
timeline. A small launcher offers Play, Info, Web and Exit; the show runs
full screen or in a window and ends by itself.")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "authoring tools for the Quillmarsh demo: video export and script checks
quillmarsh-export renders the Quillmarsh demo offline, frame by frame, into
an H.264 video with its music, or into numbered PNG pictures.
quillmarsh-script checks a timeline script and charts it. The player and
its data come with the quillmarsh package.")
# The tools read the data the player installs, of the same version.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "quillmarsh (= ${PROJECT_VERSION})")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tessavine.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Info and Web hand their targets to xdg-open.
set(CPACK_DEBIAN_PLAYER_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
