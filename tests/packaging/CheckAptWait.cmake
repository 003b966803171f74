# scripts/ardenta.sh installs what is missing through apt-get, which another
# package manager may have locked: it waits for the lock and tries again, and
# fails at once on anything else. apt-get, dpkg-query and sudo are replaced by
# stubs on PATH, so nothing is installed; the stub apt-get answers each call
# as a plan says and logs how it was called.
#
#   cmake -DSCRIPT=scripts/ardenta.sh -DWORK=<scratch folder> -P CheckAptWait.cmake

file(REMOVE_RECURSE "${WORK}")
set(stubs "${WORK}/bin")
file(MAKE_DIRECTORY "${stubs}")

file(WRITE "${WORK}/apt-get" [=[#!/usr/bin/env bash
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$APT_STUB_LOG"
calls=$(wc -l <"$APT_STUB_LOG")
IFS=, read -ra plan <<<"$APT_STUB_PLAN"
case ${plan[calls - 1]:-} in
ok)
    exit 0
    ;;
lists)
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
    exit 100
    ;;
dpkg)
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
    exit 100
    ;;
broken)
    echo "E: The repository 'http://deb.example/debian bookworm Release' does not have a Release file." >&2
    exit 100
    ;;
esac
echo "apt-get stub: call $calls was not planned" >&2
exit 99
]=])
# Every package missing; sudo runs the stub as it is.
file(WRITE "${WORK}/dpkg-query" "#!/bin/sh\nexit 1\n")
file(WRITE "${WORK}/sudo" "#!/bin/sh\nexec \"$@\"\n")
foreach(stub apt-get dpkg-query sudo)
    file(COPY "${WORK}/${stub}" DESTINATION "${stubs}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

set(problems)

# Runs install_missing of the sourced script with the plan; settings are
# shell assignments made after sourcing. Sets rc, log (one line per apt-get
# call) and output (stdout and stderr).
function(run_install name plan settings)
    set(log "${WORK}/${name}.log")
    file(WRITE "${log}" "")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DEBIAN_FRONTEND "PATH=${stubs}:$ENV{PATH}" "APT_STUB_LOG=${log}" "APT_STUB_PLAN=${plan}"
            bash -c "source \"$1\"; ${settings}; install_missing pkg-one pkg-two" bash "${SCRIPT}"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    file(STRINGS "${log}" calls)
    set(rc "${result}" PARENT_SCOPE)
    set(log "${calls}" PARENT_SCOPE)
    set(output "${out}${err}" PARENT_SCOPE)
endfunction()

# The lists lock of an update: tried again until it is free, then the install.
run_install(lists "lists,lists,ok,ok" "apt_retry_interval=0")
set(update "DEBIAN_FRONTEND= -o DPkg::Lock::Timeout=0 update -qq")
set(install
    "DEBIAN_FRONTEND=noninteractive -o DPkg::Lock::Timeout=0 install -y -qq --no-install-recommends pkg-one pkg-two")
if(NOT rc EQUAL 0 OR NOT log STREQUAL "${update};${update};${update};${install}")
    list(APPEND problems "lists lock: status ${rc}, calls:\n  ${log}\n${output}")
endif()
if(NOT output MATCHES "Waiting for the package manager")
    list(APPEND problems "lists lock: the wait was not told:\n${output}")
endif()

# dpkg's lock during the install: apt-get waits itself up to a retry's
# interval, then the script tries again.
run_install(dpkg "ok,dpkg,dpkg,ok" "apt_retry_interval=0")
if(NOT rc EQUAL 0 OR NOT log STREQUAL "${update};${install};${install};${install}")
    list(APPEND problems "dpkg lock: status ${rc}, calls:\n  ${log}\n${output}")
endif()
# The option given to apt-get is what is left of the wait, a retry's interval at most.
run_install(timeout "ok,ok" ":")
if(NOT log MATCHES "^DEBIAN_FRONTEND= -o DPkg::Lock::Timeout=10 update -qq;DEBIAN_FRONTEND=noninteractive -o DPkg::Lock::Timeout=10 install")
    list(APPEND problems "lock timeout given to apt-get: calls:\n  ${log}")
endif()

# Any other failure ends the command at once, with apt-get's status and words.
run_install(broken "broken,ok,ok" "apt_retry_interval=0")
if(NOT rc EQUAL 100 OR NOT log STREQUAL "${update}" OR NOT output MATCHES "does not have a Release file"
   OR output MATCHES "Waiting for the package manager")
    list(APPEND problems "other failure: status ${rc}, calls:\n  ${log}\n${output}")
endif()

# A lock still held when the wait is over fails with the lock's status.
run_install(deadline "lists,lists,lists,ok,ok" "apt_retry_interval=0; apt_lock_wait=0")
if(NOT rc EQUAL 100 OR NOT log STREQUAL "${update}" OR NOT output MATCHES "still locked after 0 s")
    list(APPEND problems "lock past the wait: status ${rc}, calls:\n  ${log}\n${output}")
endif()

# Run rather than sourced, the script still dispatches on its command.
execute_process(COMMAND bash "${SCRIPT}" no-such-command RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 2 OR NOT err MATCHES "usage: ")
    list(APPEND problems "run with an unknown command: status ${result}, ${err}")
endif()
# Sourced, it runs nothing.
execute_process(COMMAND bash -c "source \"$1\" test && echo sourced" bash "${SCRIPT}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT out STREQUAL "sourced\n" OR NOT err STREQUAL "")
    list(APPEND problems "sourced with a command: status ${result}, ${out}${err}")
endif()

if(problems)
    string(JOIN "\n" text ${problems})
    message(FATAL_ERROR "${text}")
endif()
