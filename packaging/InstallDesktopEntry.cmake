# Part of the install: makes the menu entry for the prefix installed into and
# installs it, listed in the install manifest like every other file.
#
# Needs ARDENTA_DESKTOP_TEMPLATE, ARDENTA_DESKTOP_ENTRIES (a folder of the
# build to make the entry in), ARDENTA_APP_ID, ARDENTA_BINDIR and
# ARDENTA_APPLICATIONS_DIR (relative to the prefix, or absolute), set by the
# install rules before.

function(under_prefix dir result)
    if(IS_ABSOLUTE "${dir}")
        set(${result} "${dir}" PARENT_SCOPE)
    else()
        set(${result} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

under_prefix("${ARDENTA_BINDIR}" bindir)
under_prefix("${ARDENTA_APPLICATIONS_DIR}" applications)
file(READ "${ARDENTA_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@ARDENTA_COMMAND@" "${bindir}/ardenta" entry "${entry}")
# One entry per destination, so that installs into two prefixes at once each
# install their own.
string(MD5 destination "$ENV{DESTDIR}${applications}")
set(made "${ARDENTA_DESKTOP_ENTRIES}/${destination}/${ARDENTA_APP_ID}.desktop")
file(WRITE "${made}" "${entry}")
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${made}")
