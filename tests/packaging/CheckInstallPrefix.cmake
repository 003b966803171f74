# Installs the build as one user does (`cmake --install build --prefix
# ~/.local`): a full install into a prefix of its own, DESTDIR unset, HOME and
# the XDG folders in a fake home. Nothing may be written outside the prefix:
# the install manifest names only files under it, and every file there (a
# file an install step wrote by itself would be missing from the manifest);
# the fake home stays empty; the system's folders for commands and desktop
# files list what they listed before. The prefix then holds a working
# install: the program runs, its files are where it looks for them from
# PREFIX/bin, and the menu entry starts it by its path.
#
# Needs BUILD_DIR and WORK (a folder of the test's own).

set(prefix "${WORK}/prefix")
set(home "${WORK}/home")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${home}")
set(manifest "${BUILD_DIR}/install_manifest.txt")
file(REMOVE "${manifest}")

# Where an install that ignores its prefix would write, listed to a file of
# one path a line: the names there (/usr/bin/[) are no CMake list elements.
cmake_policy(SET CMP0009 NEW)
set(flat /usr/bin /usr/libexec /usr/share /usr/share/applications /usr/share/metainfo /usr/share/doc
    /usr/share/man/man1 /usr/share/man/ru/man1 /usr/local /usr/local/bin /usr/local/libexec /usr/local/share
    /usr/local/share/applications /usr/local/share/doc /opt)
function(list_system file)
    set(text "")
    foreach(dir IN LISTS flat)
        file(GLOB found LIST_DIRECTORIES true "${dir}/*")
        string(APPEND text "${found}\n")
    endforeach()
    file(GLOB_RECURSE found LIST_DIRECTORIES true /usr/share/icons/hicolor/*)
    string(APPEND text "${found}\n")
    string(REPLACE ";" "\n" text "${text}")
    file(WRITE "${file}" "${text}")
endfunction()

list_system("${WORK}/before.txt")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR HOME=${home} XDG_CONFIG_HOME=${home}/.config
        XDG_DATA_HOME=${home}/.local/share XDG_CACHE_HOME=${home}/.cache
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install into ${prefix} failed:\n${out}")
endif()
list_system("${WORK}/after.txt")

set(problems)
execute_process(COMMAND diff "${WORK}/before.txt" "${WORK}/after.txt" RESULT_VARIABLE result OUTPUT_VARIABLE out)
if(NOT result EQUAL 0)
    list(APPEND problems "the system's folders changed:\n${out}")
endif()
file(GLOB_RECURSE in_home LIST_DIRECTORIES true "${home}/*")
if(in_home)
    list(APPEND problems "written into the home: ${in_home}")
endif()

if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "the install left no ${manifest}")
endif()
file(STRINGS "${manifest}" listed)
foreach(path IN LISTS listed)
    string(FIND "${path}" "${prefix}/" at)
    if(NOT at EQUAL 0)
        list(APPEND problems "installed outside the prefix: ${path}")
    endif()
endforeach()
file(GLOB_RECURSE present LIST_DIRECTORIES false "${prefix}/*")
set(unlisted ${present})
if(listed)
    list(REMOVE_ITEM unlisted ${listed})
endif()
if(unlisted)
    list(APPEND problems "installed but not in the manifest: ${unlisted}")
endif()

# The system install's layout, as the program looks for it from bin/.
foreach(name bin/ardenta libexec/ardenta/ardenta-help share/ardenta/Config/orla.xls share/ardenta/orla.hlp
        share/ardenta/kesta.hlp share/metainfo/ru.ardenta.Ardenta.metainfo.xml
        share/icons/hicolor/scalable/apps/ardenta.svg share/icons/hicolor/48x48/apps/ardenta.png
        share/man/man1/ardenta.1.gz share/doc/ardenta/copyright)
    if(NOT EXISTS "${prefix}/${name}")
        list(APPEND problems "the install lacks ${name}")
    endif()
endforeach()
# Config/ beside the executable would make it a program folder; Projects/
# belongs to program folders only; the lintian overrides to the package.
foreach(name bin/Config Projects share/ardenta/Projects share/lintian)
    if(EXISTS "${prefix}/${name}")
        list(APPEND problems "the install has ${name}")
    endif()
endforeach()
set(desktop "${prefix}/share/applications/ru.ardenta.Ardenta.desktop")
if(NOT EXISTS "${desktop}")
    list(APPEND problems "the install has no menu entry ${desktop}")
else()
    file(STRINGS "${desktop}" exec REGEX "^Exec=")
    if(NOT exec STREQUAL "Exec=${prefix}/bin/ardenta")
        list(APPEND problems "the menu entry starts '${exec}', not ${prefix}/bin/ardenta")
    endif()
endif()
execute_process(COMMAND "${prefix}/bin/ardenta" --version
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out MATCHES "^Ardenta\\. ")
    list(APPEND problems "${prefix}/bin/ardenta --version gave ${result}: ${out}")
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "installing into ${prefix}:\n  ${text}")
endif()
message(STATUS "the install into ${prefix} stays there")
