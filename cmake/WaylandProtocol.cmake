# tx_wayland_protocol(<target> <xml>): generates a Wayland protocol's client
# header and code with wayland-scanner into the build tree and adds them to
# <target> (the header's folder on its include path).
find_program(TX90R4_WAYLAND_SCANNER wayland-scanner REQUIRED)

function(tx_wayland_protocol target xml)
    get_filename_component(base ${xml} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland)
    set(header ${out}/${base}-client-protocol.h)
    set(code ${out}/${base}-protocol.c)
    add_custom_command(
        OUTPUT ${header} ${code}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${TX90R4_WAYLAND_SCANNER} client-header ${xml} ${header}
        COMMAND ${TX90R4_WAYLAND_SCANNER} private-code ${xml} ${code}
        DEPENDS ${xml}
        COMMENT "Generating the Wayland protocol ${base}"
        VERBATIM)
    target_sources(${target} PRIVATE ${header} ${code})
    target_include_directories(${target} PRIVATE ${out})
endfunction()
