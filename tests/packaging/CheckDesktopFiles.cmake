# Installs the build into a staging folder, as the package does, and checks
# what the desktop reads there: the menu entry and the AppStream data pass
# their validators, every name they give resolves to an installed file, every
# icon has the size of its folder and the command on PATH leads to the program.
#
# Needs BUILD_DIR, STAGE, PREFIX (program folder), SYSTEM_PREFIX, APP_ID,
# DESKTOP_FILE_VALIDATE, APPSTREAMCLI.

foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI)
    if(NOT ${tool})
        message(FATAL_ERROR "${tool} not found: apt-get install desktop-file-utils appstream")
    endif()
endforeach()

file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install into ${STAGE} failed")
endif()

set(share "${STAGE}${SYSTEM_PREFIX}/share")
set(problems)

set(desktop "${share}/applications/ardenta.desktop")
set(metainfo "${share}/metainfo/${APP_ID}.metainfo.xml")
foreach(file "${desktop}" "${metainfo}" "${share}/man/man1/ardenta.1.gz" "${share}/man/ru/man1/ardenta.1.gz"
        "${STAGE}${PREFIX}/ardenta" "${STAGE}${PREFIX}/ardenta-help" "${share}/icons/hicolor/scalable/apps/ardenta.svg")
    if(NOT EXISTS "${file}")
        list(APPEND problems "missing ${file}")
    endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${desktop}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
    list(APPEND problems "desktop-file-validate: ${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --no-color "${metainfo}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    list(APPEND problems "appstreamcli validate: ${out}")
endif()

# The names the files give each other.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
file(STRINGS "${desktop}" icon REGEX "^Icon=")
file(STRINGS "${desktop}" wm_class REGEX "^StartupWMClass=")
if(NOT exec STREQUAL "Exec=ardenta")
    list(APPEND problems "desktop entry starts '${exec}', not the ardenta command")
endif()
if(NOT icon STREQUAL "Icon=ardenta")
    list(APPEND problems "desktop entry names the icon '${icon}'")
endif()
# Qt's X11 windows carry the application name as their class.
if(NOT wm_class STREQUAL "StartupWMClass=Ardenta")
    list(APPEND problems "desktop entry expects the window class '${wm_class}'")
endif()
file(READ "${metainfo}" meta)
if(NOT meta MATCHES "<launchable type=\"desktop-id\">ardenta.desktop</launchable>")
    list(APPEND problems "the AppStream data do not launch ardenta.desktop")
endif()
if(NOT meta MATCHES "<id>${APP_ID}</id>")
    list(APPEND problems "the AppStream file is not named after its id ${APP_ID}")
endif()

# PNG width and height are the two big-endian words at byte 16.
foreach(size 16 22 24 32 48 64 128 256)
    set(png "${share}/icons/hicolor/${size}x${size}/apps/ardenta.png")
    if(NOT EXISTS "${png}")
        list(APPEND problems "missing icon ${png}")
        continue()
    endif()
    file(READ "${png}" header LIMIT 8 OFFSET 16 HEX)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${expected}" 2 -1 expected)
    string(LENGTH "${expected}" length)
    math(EXPR pad "8 - ${length}")
    string(REPEAT "0" ${pad} zeros)
    string(TOLOWER "${zeros}${expected}" word)
    if(NOT header STREQUAL "${word}${word}")
        list(APPEND problems "${png} is not ${size}x${size} (header ${header})")
    endif()
endforeach()

# The command: a link that ends at the program in its folder.
set(command "${STAGE}${SYSTEM_PREFIX}/bin/ardenta")
if(NOT IS_SYMLINK "${command}")
    list(APPEND problems "${command} is not a link")
else()
    file(READ_SYMLINK "${command}" target)
    if(NOT target STREQUAL "${PREFIX}/ardenta")
        list(APPEND problems "${command} leads to ${target}, not ${PREFIX}/ardenta")
    endif()
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "installed desktop files:\n  ${text}")
endif()
message(STATUS "desktop files in ${STAGE} are valid")
