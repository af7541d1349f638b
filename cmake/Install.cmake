# cmake --install: the program folder <prefix>/lib/tx90r4 (every program and
# every data file they look for beside themselves), commands in <prefix>/bin
# as links into it (the programs resolve their own folder through the link),
# and the desktop integration: menu entry, icons, autostart of the service,
# AppStream metainfo, the udev rule and the manual pages.

include(GNUInstallDirs)

set(TX90R4_PROGRAM_FOLDER lib/tx90r4)
set(TX90R4_PROGRAMS calvane TX90R4 lumet tx90r4-vmouse tx90r4ctl)
set(TX90R4_APP_ID org.example.tx90r4)
set(desktop ${CMAKE_SOURCE_DIR}/data/desktop)
set(staged ${CMAKE_BINARY_DIR}/install-staging)

install(TARGETS ${TX90R4_PROGRAMS} RUNTIME DESTINATION ${TX90R4_PROGRAM_FOLDER})
# The launcher of Piper and ratbagctl on the service's ratbag interface.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/data/ratbag/tx90r4-ratbag DESTINATION ${TX90R4_PROGRAM_FOLDER})
install(FILES ${TX90R4_BIN_DIR}/Mouse.ini ${TX90R4_BIN_DIR}/Strings.xml
              ${TX90R4_BIN_DIR}/TX90R4.png ${TX90R4_BIN_DIR}/macro_menu_n.jpg
              ${TX90R4_BIN_DIR}/macromenu.ini
        DESTINATION ${TX90R4_PROGRAM_FOLDER})
install(DIRECTORY ${TX90R4_BIN_DIR}/skins ${TX90R4_BIN_DIR}/help ${TX90R4_BIN_DIR}/udev
        DESTINATION ${TX90R4_PROGRAM_FOLDER})

# Relative links, so the installed tree works wherever it is unpacked.
file(MAKE_DIRECTORY ${staged}/links)
foreach(program ${TX90R4_PROGRAMS} tx90r4-ratbag)
    file(CREATE_LINK ../${TX90R4_PROGRAM_FOLDER}/${program} ${staged}/links/${program} SYMBOLIC)
    install(FILES ${staged}/links/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(FILES ${desktop}/${TX90R4_APP_ID}.desktop ${desktop}/tx90r4-piper.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Autostart of the service, where the desktop looks for it: /etc/xdg for the
# /usr prefix (the package), <prefix>/etc/xdg otherwise; decided at install
# time, since the package installs with its own prefix.
install(CODE "
    set(etc \${CMAKE_INSTALL_PREFIX}/etc)
    if(CMAKE_INSTALL_PREFIX STREQUAL /usr)
        set(etc /etc)
    endif()
    file(INSTALL DESTINATION \${etc}/xdg/autostart TYPE FILE
         FILES ${desktop}/tx90r4-calvane.desktop)")
configure_file(${desktop}/${TX90R4_APP_ID}.metainfo.xml
               ${staged}/${TX90R4_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${TX90R4_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/tx90r4.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/udev/70-tx90r4.rules
        DESTINATION lib/udev/rules.d)
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/tx90r4ctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The icon in the theme sizes, drawn like the program folder's icon.
set(icons_stamp ${staged}/icons.stamp)
add_custom_command(
    OUTPUT ${icons_stamp}
    COMMAND tx90r4-skingen --icons ${staged}/hicolor tx90r4
    COMMAND ${CMAKE_COMMAND} -E touch ${icons_stamp}
    DEPENDS tx90r4-skingen
    COMMENT "Drawing the application icon in the theme sizes"
    VERBATIM)
add_custom_target(tx90r4-icons ALL DEPENDS ${icons_stamp})
install(DIRECTORY ${staged}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages and Debian documentation, compressed as Debian wants them.
set(pages)
foreach(page calvane.1 TX90R4.1 lumet.1 tx90r4-vmouse.1 tx90r4ctl.1 tx90r4-ratbag.1)
    configure_file(${CMAKE_SOURCE_DIR}/data/man/${page} ${staged}/${page} @ONLY)
    list(APPEND pages ${page})
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog ${staged}/changelog.Debian @ONLY)
set(compressed)
foreach(file ${pages} changelog.Debian)
    add_custom_command(
        OUTPUT ${staged}/${file}.gz
        COMMAND gzip -9nkf ${staged}/${file}
        DEPENDS ${staged}/${file}
        VERBATIM)
    list(APPEND compressed ${staged}/${file}.gz)
endforeach()
add_custom_target(tx90r4-docs ALL DEPENDS ${compressed})
list(TRANSFORM pages APPEND .gz)
list(TRANSFORM pages PREPEND ${staged}/)
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${staged}/changelog.Debian.gz ${CMAKE_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tx90r4)

# The desktops' own reporters of the focus for the service: the KWin script
# (KDE Plasma, on by default) and the GNOME Shell extension (the user
# enables it).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/kwin/tx90r4focus
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kwin/scripts)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/gnome-shell/tx90r4-focus@tx90r4.example.org
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions)
