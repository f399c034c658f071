# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A man page from a program's --help (help2man), with the per-user paths in the form that holds
# on every machine: the program prints them as they are for whoever runs it.
#   cmake -DHELP2MAN=... -DPROGRAM=path/to/program -DSUMMARY=... -DPAGE=out.1 -P ManPage.cmake
get_filename_component(dir ${PROGRAM} DIRECTORY)
get_filename_component(name ${PROGRAM} NAME)
get_filename_component(page_dir ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${page_dir})
# A state folder no machine has (without a dash, which help2man escapes); found on PATH,
# so that the page shows the plain program name.
set(marker /xdgstatehome)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PATH=${dir}:$ENV{PATH} QT_QPA_PLATFORM=offscreen XDG_STATE_HOME=${marker}
            ${HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${SUMMARY} --output=${PAGE} ${name}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "help2man ${name}: ${failed}")
endif()
file(READ ${PAGE} text)
string(REPLACE "${marker}/" "$XDG_STATE_HOME/" text "${text}")
string(FIND "${text}" "$ENV{HOME}/" home_at)
if(NOT "$ENV{HOME}" STREQUAL "" AND NOT "$ENV{HOME}" STREQUAL "/" AND home_at GREATER -1)
    message(FATAL_ERROR "${PAGE} names the home folder of the build ($ENV{HOME})")
endif()
file(WRITE ${PAGE} "${text}")
