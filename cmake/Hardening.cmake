# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening, taken from dpkg-buildflags with every feature on, for every build: the package is
# made from the binaries as built and tested, so they are hardened from the start (lintian asks for bind
# now and the fortified functions), and a distribution's own flags from the environment come on top. The
# build type keeps choosing the optimisation and the debugging information, and the paths stay as they are
# for a debugger; the package's binaries name no build tree anyway, since they are stripped.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND "${CMAKE_COMMAND}" -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" "${DPKG_BUILDFLAGS}" --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(hardening_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    # The fortified functions need the optimiser: without it the C library's headers only warn.
    foreach(flag IN LISTS hardening_CPPFLAGS)
        add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>")
    endforeach()
    add_compile_options(${hardening_CXXFLAGS})
    add_link_options(${hardening_LDFLAGS})
endif()
