# Installs the program folder alone (as the run command does into the user's
# home) twice, with a project and both settings files made in between: the
# second install renews the program's own files and keeps the user's.
#
# Needs BUILD_DIR and STAGE.

set(prefix "/home/user/.local/opt/ardenta")
set(folder "${STAGE}${prefix}")
file(REMOVE_RECURSE "${STAGE}")

function(install_program_folder)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --component program --prefix ${prefix}
        RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "install of the program folder into ${folder} failed")
    endif()
endfunction()

install_program_folder()
set(problems)
foreach(name ardenta ardenta-help orla.hlp kesta.hlp Config/orla.xls)
    if(NOT EXISTS "${folder}/${name}")
        list(APPEND problems "the program folder lacks ${name}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${folder}/Projects")
    list(APPEND problems "the program folder has no Projects folder")
endif()
# Nothing beside the program folder: the menu entry, icons and the command on
# PATH belong to the package and to system installs.
file(GLOB_RECURSE outside LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(FILTER outside EXCLUDE REGEX "^home/user/\\.local/opt/ardenta/")
if(outside)
    list(APPEND problems "installed outside the program folder: ${outside}")
endif()

# What a user makes between the two installs.
set(user_files
    "Projects/Альфа/descr"
    "Projects/Альфа/orla.xls"
    "ProjectsFolder.cfg"
    "LastCreator")
foreach(name IN LISTS user_files)
    get_filename_component(parent "${folder}/${name}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(WRITE "${folder}/${name}" "the user's own ${name}\r\n")
    file(SHA256 "${folder}/${name}" "before_${name}")
endforeach()
# A program file damaged since: the reinstall must renew it.
file(WRITE "${folder}/ardenta-help" "damaged")
file(WRITE "${folder}/Config/orla.xls" "damaged")

install_program_folder()
foreach(name IN LISTS user_files)
    if(NOT EXISTS "${folder}/${name}")
        list(APPEND problems "the reinstall removed ${name}")
        continue()
    endif()
    file(SHA256 "${folder}/${name}" after)
    if(NOT after STREQUAL "${before_${name}}")
        list(APPEND problems "the reinstall changed ${name}")
    endif()
endforeach()
foreach(name ardenta-help Config/orla.xls)
    file(SIZE "${folder}/${name}" size)
    if(size EQUAL 7)
        list(APPEND problems "the reinstall left the damaged ${name}")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "reinstalling the program folder:\n  ${text}")
endif()
message(STATUS "a reinstall into ${folder} keeps the projects and settings")
