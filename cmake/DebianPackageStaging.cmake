# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the package's staging tree, before the package is made of it (CPACK_PRE_BUILD_SCRIPTS):
# what belongs to the package alone, and to whoever packs it.
set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
if(maintainer STREQUAL "")
    set(maintainer "${CPACK_PACKAGE_CONTACT}")
endif()
if(maintainer STREQUAL "")
    message(FATAL_ERROR "A Debian package needs its maintainer: configure the build with "
                        "-DTESTIROVANIE_MAINTAINER=\"Name <address>\" (or pack with "
                        "cpack -D CPACK_PACKAGE_CONTACT=\"Name <address>\").")
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# The binaries stripped as Debian strips them: the symbols, and the compiler's notes that nothing reads.
file(GLOB binaries "${root}/bin/*")
foreach(binary IN LISTS binaries)
    execute_process(COMMAND "${CPACK_TESTIROVANIE_STRIP}" --remove-section=.comment --remove-section=.note
        "${binary}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Debian's changelog, each version signed by the package's maintainer, compressed so that two packings give
# the same bytes.
set(MAINTAINER "${maintainer}")
set(changelog "${root}/share/doc/testirovanie/changelog")
configure_file("${CPACK_TESTIROVANIE_CHANGELOG}" "${changelog}" @ONLY)
execute_process(COMMAND "${CPACK_TESTIROVANIE_GZIP}" -9nf "${changelog}" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${changelog}.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
