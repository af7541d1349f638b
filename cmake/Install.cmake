# cmake --install: the program folder <prefix>/lib/tx90r4 (every program, and
# a link to every data file they look for beside themselves), the data files
# themselves under <prefix>/share/tx90r4 (they are the same on every
# architecture), commands in <prefix>/bin named after the suite as links
# into the program folder (the programs resolve their own folder through the
# link), and the desktop integration: menu entry, icons, AppStream metainfo,
# the udev rule and the manual pages. Nothing starts for every user: the
# window writes the user's own autostart entry.

include(GNUInstallDirs)

set(TX90R4_PROGRAM_FOLDER lib/tx90r4)
set(TX90R4_DATA_FOLDER ${CMAKE_INSTALL_DATADIR}/tx90r4)
set(TX90R4_PROGRAMS calvane TX90R4 lumet tx90r4-vmouse tx90r4ctl)
# The commands: <command>=<program in the program folder>.
set(TX90R4_COMMANDS tx90r4-service=calvane tx90r4-config=TX90R4 tx90r4-tray=lumet
                    tx90r4-vmouse=tx90r4-vmouse tx90r4ctl=tx90r4ctl
                    tx90r4-ratbag=tx90r4-ratbag)
set(TX90R4_APP_ID org.example.tx90r4)
set(desktop ${CMAKE_SOURCE_DIR}/data/desktop)
set(staged ${CMAKE_BINARY_DIR}/install-staging)

install(TARGETS ${TX90R4_PROGRAMS} RUNTIME DESTINATION ${TX90R4_PROGRAM_FOLDER})
set(data_files Mouse.ini Strings.xml TX90R4.png macro_menu_n.jpg macromenu.ini)
set(data_folders skins help udev piper)
list(TRANSFORM data_files PREPEND ${TX90R4_BIN_DIR}/ OUTPUT_VARIABLE data_paths)
list(TRANSFORM data_folders PREPEND ${TX90R4_BIN_DIR}/ OUTPUT_VARIABLE data_folder_paths)
# The launcher of Piper and ratbagctl on the service's ratbag interface.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/data/ratbag/tx90r4-ratbag DESTINATION ${TX90R4_PROGRAM_FOLDER})
# The ratbag interface on the session bus: its clients ask the bus to start
# the name's service before each object they read; known here, the bus
# answers that it runs (or starts the service) instead of an error each time.
# The file names the service by its full path, so it is written when the
# prefix is known (the package's is /usr, whatever the build's).
install(CODE "
    file(READ \"${CMAKE_SOURCE_DIR}/data/ratbag/org.freedesktop.ratbag1.service.in\" text)
    string(REPLACE \"@PROGRAM@\" \"\${CMAKE_INSTALL_PREFIX}/${TX90R4_PROGRAM_FOLDER}/calvane\"
           text \"\${text}\")
    file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services/org.freedesktop.ratbag1.service\"
         \"\${text}\")
")
install(FILES ${data_paths} DESTINATION ${TX90R4_DATA_FOLDER})
install(DIRECTORY ${data_folder_paths} DESTINATION ${TX90R4_DATA_FOLDER})

# Relative links, so the installed tree works wherever it is unpacked.
file(MAKE_DIRECTORY ${staged}/links ${staged}/data-links)
foreach(command ${TX90R4_COMMANDS})
    string(REPLACE "=" ";" pair ${command})
    list(GET pair 0 name)
    list(GET pair 1 program)
    file(CREATE_LINK ../${TX90R4_PROGRAM_FOLDER}/${program} ${staged}/links/${name} SYMBOLIC)
    install(FILES ${staged}/links/${name} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
foreach(data ${data_files} ${data_folders})
    file(CREATE_LINK ../../${TX90R4_DATA_FOLDER}/${data} ${staged}/data-links/${data} SYMBOLIC)
    install(FILES ${staged}/data-links/${data} DESTINATION ${TX90R4_PROGRAM_FOLDER})
endforeach()

install(FILES ${desktop}/${TX90R4_APP_ID}.desktop ${desktop}/tx90r4-piper.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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

# Manual pages, named after the commands, and Debian documentation,
# compressed as Debian wants them.
set(pages)
foreach(command ${TX90R4_COMMANDS})
    string(REPLACE "=" ";" pair ${command})
    list(GET pair 0 name)
    list(GET pair 1 program)
    configure_file(${CMAKE_SOURCE_DIR}/data/man/${program}.1 ${staged}/${name}.1 @ONLY)
    list(APPEND pages ${name}.1)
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
