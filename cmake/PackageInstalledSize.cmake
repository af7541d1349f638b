# Run by CPack after it built the package (CPACK_POST_BUILD_SCRIPTS): sets
# the control file's Installed-Size to the disk use of the unpacked files.
# CPack counts a symbolic link at the size of the file it points to, so the
# commands in /usr/bin and the links into /usr/share made the package claim
# about a tenth more than it takes.

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND du -sk --exclude=DEBIAN "${tree}"
                    OUTPUT_VARIABLE du COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "^[0-9]+" kib "${du}")
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
    execute_process(COMMAND dpkg-deb -Zgzip --root-owner-group -b "${tree}" "${deb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
