# Installs the build into a staging folder with prefix /usr, as the package
# does, and checks what the desktop reads there: the menu entry and the
# AppStream data pass their validators, every name they give resolves to an
# installed file, every icon has the size of its folder, the command on PATH
# is the program itself with its files where it looks for them, and the
# compressed documents are as Debian wants them.
#
# Needs BUILD_DIR, STAGE, PREFIX, APP_ID, DESKTOP_FILE_VALIDATE, APPSTREAMCLI
# and SOURCE_DIR.

foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI)
    if(NOT ${tool})
        message(FATAL_ERROR "${tool} not found: apt-get install desktop-file-utils appstream")
    endif()
endforeach()

file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install into ${STAGE} failed")
endif()

set(root "${STAGE}${PREFIX}")
set(share "${root}/share")
set(problems)

set(desktop "${share}/applications/${APP_ID}.desktop")
set(metainfo "${share}/metainfo/${APP_ID}.metainfo.xml")
set(docs "${share}/doc/ardenta")
foreach(file "${desktop}" "${metainfo}" "${share}/man/man1/ardenta.1.gz" "${share}/man/ru/man1/ardenta.1.gz"
        "${root}/bin/ardenta" "${root}/libexec/ardenta/ardenta-help" "${share}/ardenta/Config/orla.xls"
        "${share}/ardenta/orla.hlp" "${share}/ardenta/kesta.hlp" "${share}/icons/hicolor/scalable/apps/ardenta.svg"
        "${docs}/copyright" "${docs}/changelog.gz")
    if(NOT EXISTS "${file}")
        list(APPEND problems "missing ${file}")
    endif()
endforeach()
# The projects of a system install are in the users' own folders.
file(GLOB_RECURSE projects LIST_DIRECTORIES true "${STAGE}/*")
list(FILTER projects INCLUDE REGEX "/Projects$")
if(projects)
    list(APPEND problems "a Projects folder is installed: ${projects}")
endif()
# Everything under the prefix: no /opt, no /etc.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${STAGE}/*")
foreach(path IN LISTS staged)
    string(FIND "${path}" "${root}/" at)
    if(NOT at EQUAL 0)
        list(APPEND problems "installed outside ${PREFIX}: ${path}")
    endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${desktop}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
    list(APPEND problems "desktop-file-validate: ${out}")
endif()
# Valid with every pedantic hint but one: the id keeps the capital of the
# program's name, as the desktop entry's file name does.
execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --no-net --no-color "${metainfo}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCHALL "(^|\n)[EWIP]: [^\n]*" findings "${out}")
list(FILTER findings EXCLUDE REGEX "^\n?P: ${APP_ID}:[0-9]+: cid-contains-uppercase-letter ${APP_ID}$")
if(NOT result EQUAL 0 OR findings)
    list(APPEND problems "appstreamcli validate --pedantic: ${out}")
endif()

# The names the files give each other.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
file(STRINGS "${desktop}" icon REGEX "^Icon=")
file(STRINGS "${desktop}" wm_class REGEX "^StartupWMClass=")
file(STRINGS "${desktop}" name_ru REGEX "^Name\\[ru\\]=" ENCODING UTF-8)
if(NOT exec STREQUAL "Exec=${PREFIX}/bin/ardenta")
    list(APPEND problems "desktop entry starts '${exec}', not the installed ${PREFIX}/bin/ardenta")
endif()
if(NOT icon STREQUAL "Icon=ardenta")
    list(APPEND problems "desktop entry names the icon '${icon}'")
endif()
# Qt's X11 windows carry the application name as their class.
if(NOT wm_class STREQUAL "StartupWMClass=Ardenta")
    list(APPEND problems "desktop entry expects the window class '${wm_class}'")
endif()
if(NOT name_ru MATCHES "^Name\\[ru\\]=.")
    list(APPEND problems "desktop entry has no Russian name")
endif()
file(READ "${metainfo}" meta)
# The desktop finds the entry of an AppStream component by the component's id.
if(NOT meta MATCHES "<launchable type=\"desktop-id\">${APP_ID}\\.desktop</launchable>")
    list(APPEND problems "the AppStream data do not launch ${APP_ID}.desktop")
endif()
if(NOT meta MATCHES "<id>${APP_ID}</id>")
    list(APPEND problems "the AppStream file is not named after its id ${APP_ID}")
endif()
if(NOT meta MATCHES "<release version=\"[^\"]+\" date=\"[^\"]+\">[ \n]*<description>[ \n]*<p>")
    list(APPEND problems "the AppStream release has no description")
endif()
# A software centre links the homepage and shows the pictures of the README
# (docs/screenshots), which the homepage keeps under screenshots/.
string(REGEX MATCH "<url type=\"homepage\">(https://[^<]+/)</url>" homepage "${meta}")
set(homepage "${CMAKE_MATCH_1}")
if(NOT homepage)
    list(APPEND problems "the AppStream data name no homepage")
endif()
if(NOT meta MATCHES "<screenshots>[ \n]*<screenshot type=\"default\">")
    list(APPEND problems "the AppStream data have no default screenshot")
endif()
string(REGEX MATCHALL "<image type=\"source\">[^<]*</image>" images "${meta}")
if(NOT images)
    list(APPEND problems "the AppStream screenshots have no pictures")
endif()
foreach(image IN LISTS images)
    string(REGEX REPLACE "^<image type=\"source\">(.*)</image>$" "\\1" url "${image}")
    get_filename_component(name "${url}" NAME)
    if(NOT homepage OR NOT url STREQUAL "${homepage}screenshots/${name}" OR
       NOT EXISTS "${SOURCE_DIR}/docs/screenshots/${name}")
        list(APPEND problems "the screenshot ${url} is no picture of docs/screenshots on the homepage")
    endif()
endforeach()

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

# The command is the program itself: it finds its files from its own folder.
set(command "${root}/bin/ardenta")
if(IS_SYMLINK "${command}")
    list(APPEND problems "${command} is a link")
endif()

# gzip -9n: no name or time stamp of the input in the header (flags and
# time zero) and the best compression (extra flags 2).
file(GLOB_RECURSE compressed "${STAGE}/*.gz")
foreach(gz IN LISTS compressed)
    file(READ "${gz}" header LIMIT 10 HEX)
    if(NOT header MATCHES "^1f8b08000000000002")
        list(APPEND problems "${gz} is not compressed with gzip -9n (header ${header})")
    endif()
endforeach()
if(NOT compressed)
    list(APPEND problems "no compressed documents in ${STAGE}")
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "installed desktop files:\n  ${text}")
endif()
message(STATUS "desktop files in ${STAGE} are valid")
