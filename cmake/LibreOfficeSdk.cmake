# SPDX-License-Identifier: GPL-3.0-or-later
# The C++ headers of the LibreOffice API types are not shipped: they are generated here, at configure time,
# from the office's type libraries, into the build tree.
set(LIBREOFFICE_PROGRAM_DIR "/usr/lib/libreoffice/program" CACHE PATH "LibreOffice program directory")
set(LIBREOFFICE_SDK_DIR "/usr/lib/libreoffice/sdk" CACHE PATH "LibreOffice SDK directory")

find_program(CPPUMAKER cppumaker PATHS "${LIBREOFFICE_SDK_DIR}/bin" NO_DEFAULT_PATH REQUIRED)
set(_types "${LIBREOFFICE_PROGRAM_DIR}/types.rdb" "${LIBREOFFICE_PROGRAM_DIR}/types/offapi.rdb")
foreach(_rdb IN LISTS _types)
    if(NOT EXISTS "${_rdb}")
        message(FATAL_ERROR "LibreOffice type library ${_rdb} not found; run scripts/install-deps.sh")
    endif()
endforeach()

set(LIBREOFFICE_GENERATED_INCLUDE "${CMAKE_BINARY_DIR}/libreoffice-api")
set(_stamp "${LIBREOFFICE_GENERATED_INCLUDE}/.generated")
if(NOT EXISTS "${_stamp}")
    message(STATUS "Generating the LibreOffice API headers")
    execute_process(
        COMMAND "${CPPUMAKER}" -Gc "-O${LIBREOFFICE_GENERATED_INCLUDE}" ${_types}
        RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "cppumaker failed (${_result})")
    endif()
    file(TOUCH "${_stamp}")
endif()

add_library(LibreOffice::Uno INTERFACE IMPORTED)
target_include_directories(LibreOffice::Uno SYSTEM INTERFACE /usr/include/libreoffice "${LIBREOFFICE_GENERATED_INCLUDE}")
target_compile_definitions(LibreOffice::Uno INTERFACE LINUX UNX CPPU_ENV=gcc3
    LIBREOFFICE_PROGRAM_DIR="${LIBREOFFICE_PROGRAM_DIR}")
target_link_directories(LibreOffice::Uno INTERFACE "${LIBREOFFICE_SDK_DIR}/lib")
target_link_libraries(LibreOffice::Uno INTERFACE uno_cppuhelpergcc3 uno_cppu uno_salhelpergcc3 uno_sal)
target_link_options(LibreOffice::Uno INTERFACE
    "-Wl,-rpath-link,${LIBREOFFICE_PROGRAM_DIR}" "-Wl,-rpath,${LIBREOFFICE_PROGRAM_DIR}")
