# lld links the ~60 executables of a tree several times faster than the
# default linker (scripts/setup installs it); without it the build links as
# before.
find_program(TX90R4_LLD ld.lld)
if(TX90R4_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_link_options(-fuse-ld=lld)
endif()

# Shared helpers for test and benchmark targets.

set(TX90R4_TEST_DIR ${CMAKE_BINARY_DIR}/tests)

# tx_add_test(<name> SOURCES ... [LIBS ...] [X11] [DBUS] [OWN_MAIN] [TIMEOUT s])
# A GoogleTest executable run once by CTest, with a QApplication around the
# tests unless OWN_MAIN. X11 tests run under xvfb-run; all others on the
# offscreen platform. DBUS tests get a private session bus (dbus-run-session).
# Programs are found in build/bin (TX90R4_BIN_DIR).
function(tx_add_test name)
    cmake_parse_arguments(T "X11;DBUS;OWN_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TX90R4_TEST_DIR})
    target_link_libraries(${name} PRIVATE tx_testsupport ${T_LIBS} GTest::gtest GTest::gmock)
    if(NOT T_OWN_MAIN)
        target_link_libraries(${name} PRIVATE tx_testmain)
    endif()
    tx_use_test_headers(${name} ${T_LIBS})
    set(bus)
    if(T_DBUS)
        set(bus dbus-run-session --)
    endif()
    if(T_X11)
        add_test(NAME ${name}
                 COMMAND ${bus} xvfb-run -a -s "-noreset -screen 0 1280x1024x24"
                         $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${bus} $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    tx_test_environment(${name})
endfunction()

# tx_test_environment(<test>): where the programs are, and in a sanitizer
# build where reports go.
function(tx_test_environment name)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TX90R4_BIN_DIR=${TX90R4_BIN_DIR}"
                 ${TX90R4_SANITIZER_ENV})
endfunction()

# tx_add_test_helper(<name> SOURCES ... [LIBS ...]): a program that tests start.
function(tx_add_test_helper name)
    cmake_parse_arguments(H "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${H_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TX90R4_TEST_DIR})
    target_link_libraries(${name} PRIVATE ${H_LIBS})
endfunction()

# tx_add_bench(<name> SOURCES ... [LIBS ...])
function(tx_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchbin)
    target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()

# tx_use_test_headers(<target> <its libraries>): the Qt and GoogleTest
# headers every test includes, compiled once (tx_test_pch) instead of parsed
# in each source: a third to a half of a test source's compile time. Left
# out where a library brings compile options other than the header's own
# (Qt's -fPIC, which every Qt library lists; -pthread, say, would not match)
# or glib's headers (Qt's keywords, which the header defines first, clash
# with them). The compiler refuses the header (and -Werror fails the build)
# if a target's flags ever stop matching it.
function(tx_use_test_headers name)
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            get_target_property(options ${lib} INTERFACE_COMPILE_OPTIONS)
            get_target_property(folders ${lib} INTERFACE_INCLUDE_DIRECTORIES)
            if(options)
                list(REMOVE_ITEM options -fPIC)
            endif()
            if(options OR "${folders}" MATCHES "glib-2.0")
                return()
            endif()
        endif()
    endforeach()
    if(NOT TARGET tx_test_pch)
        message(FATAL_ERROR "tx_add_test_pch() must come before the tests")
    endif()
    target_precompile_headers(${name} REUSE_FROM tx_test_pch)
    # Loading the header costs seconds even where nothing uses it: the moc
    # output of a test that has one compiles without it.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tx_add_test_pch(): the tests' precompiled header, tx_test_pch; called in
# tests/ before its folders (a macro: the clang settings below hold for the
# calling folder and those under it).
#
# ccache reuses the header and every source that loads it in another
# checkout only when no path in their commands points into the checkout.
# gcc's form (-include <header>) is one ccache rewrites; clang's passes the
# header through -Xclang, where ccache leaves the absolute path. So with
# clang and Ninja, which runs every command from the build folder, the
# header is named relative to that folder; clang leaves its time stamp out
# of the header, which ccache could never match either; and it embeds the
# files it read, which it otherwise finds again by their absolute paths, so
# that a header made in another checkout, since removed, still loads.
macro(tx_add_test_pch)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tx_test_pch.cpp
         CONTENT "// The precompiled header's own source.\n")
    add_library(tx_test_pch OBJECT ${CMAKE_BINARY_DIR}/tx_test_pch.cpp)
    target_link_libraries(tx_test_pch PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
    target_precompile_headers(tx_test_pch PRIVATE
        <QApplication> <QByteArray> <QFile> <QImage> <QList> <QObject> <QString>
        <QStringList> <QWidget> <gmock/gmock.h> <gtest/gtest.h>)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_GENERATOR MATCHES "Ninja")
        file(RELATIVE_PATH tx_pch_header ${CMAKE_BINARY_DIR}
             ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tx_test_pch.dir/cmake_pch.hxx)
        set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH
            -Xclang -emit-pch -Xclang -include -Xclang ${tx_pch_header} -x c++-header
            -Xclang -fno-pch-timestamp -Xclang -fmodules-embed-all-files)
        set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH
            -Xclang -include-pch -Xclang <PCH_FILE> -Xclang -include -Xclang ${tx_pch_header})
    endif()
endmacro()
