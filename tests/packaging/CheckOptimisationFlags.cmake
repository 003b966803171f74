# Every compile line has one optimisation level, whichever way the build is
# configured: the package's build (scripts/ardenta.sh, with the flags of
# dpkg-buildflags and the Release build type, whose -O3 would come after
# dpkg-buildflags' -O2), a build with CXXFLAGS of its own, and ARDENTA_HARDEN,
# which needs optimisation for _FORTIFY_SOURCE. Configures only, builds
# nothing, and reads the compile lines from compile_commands.json.
#
#   cmake -DSCRIPT=scripts/ardenta.sh -DSOURCE_DIR=<source> -DWORK=<scratch folder> -P CheckOptimisationFlags.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(problems)

# Checks the compile lines of the build folder dir: each has the one level
# expected and every flag of required.
function(check_compile_lines name dir expected required)
    set(database "${dir}/compile_commands.json")
    if(NOT EXISTS "${database}")
        list(APPEND problems "${name}: no ${database}")
        set(problems "${problems}" PARENT_SCOPE)
        return()
    endif()
    file(READ "${database}" json)
    string(JSON count LENGTH "${json}")
    if(count EQUAL 0)
        list(APPEND problems "${name}: no compile lines")
    endif()
    set(wrong 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON command GET "${json}" ${i} command)
        string(JSON file GET "${json}" ${i} file)
        separate_arguments(flags UNIX_COMMAND "${command}")
        set(levels "${flags}")
        list(FILTER levels INCLUDE REGEX "^-O([0-3sgz]|fast)?$")
        set(missing)
        foreach(flag IN LISTS required)
            if(NOT flag IN_LIST flags)
                list(APPEND missing "${flag}")
            endif()
        endforeach()
        if(NOT levels STREQUAL "${expected}" OR missing)
            math(EXPR wrong "${wrong} + 1")
            # The first few are enough to see what is wrong.
            if(wrong LESS_EQUAL 3)
                list(JOIN levels " " levels)
                list(JOIN missing " " missing)
                list(APPEND problems "${name}: ${file}: levels '${levels}' (not ${expected}), missing '${missing}'")
            endif()
        endif()
    endforeach()
    if(wrong GREATER 3)
        list(APPEND problems "${name}: and ${wrong} compile lines in all")
    endif()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

function(configure name)
    cmake_parse_arguments(C "" "" "COMMAND" ${ARGN})
    execute_process(COMMAND ${C_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        list(APPEND problems "${name}: configure failed (${result}): ${out}")
        set(problems "${problems}" PARENT_SCOPE)
    endif()
endfunction()

# The package: whatever the caller's CXXFLAGS, the script gives its own.
set(package "${WORK}/package")
configure(package COMMAND ${CMAKE_COMMAND} -E env CXXFLAGS=-O3
    bash -c "source \"$1\" && package_configure \"$2\"" bash "${SCRIPT}" "${package}")
check_compile_lines(package "${package}" "-O2" "-D_FORTIFY_SOURCE=2;-fstack-protector-strong;-DNDEBUG")
file(STRINGS "${package}/CMakeCache.txt" linker REGEX "^CMAKE_EXE_LINKER_FLAGS:")
if(NOT linker MATCHES "-z,relro" OR NOT linker MATCHES "-z,now")
    list(APPEND problems "package: the executables are linked without full RELRO: ${linker}")
endif()

# CXXFLAGS' level wins over the build type's; ARDENTA_HARDEN adds one only
# where neither gives any.
foreach(row "given;-O1;Release;-O1" "release;;Release;-O3" "debug;;Debug;-O2" "with debug information;;RelWithDebInfo;-O2")
    list(GET row 0 name)
    list(GET row 1 cxxflags)
    list(GET row 2 type)
    list(GET row 3 expected)
    string(MAKE_C_IDENTIFIER "${name}" folder)
    set(dir "${WORK}/${folder}")
    configure("${name}" COMMAND ${CMAKE_COMMAND} -E env "CXXFLAGS=${cxxflags}"
        ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${dir}" -G Ninja -DCMAKE_BUILD_TYPE=${type}
            -DARDENTA_BUILD_TESTS=OFF -DARDENTA_HARDEN=ON)
    check_compile_lines("${name}, hardened" "${dir}" "${expected}" "-D_FORTIFY_SOURCE=2")
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "optimisation levels:\n  ${text}")
endif()
message(STATUS "every compile line has one optimisation level")
