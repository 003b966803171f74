#!/usr/bin/env bash
# Builds Ardenta on Debian 12 and runs it, its tests or its benchmarks,
# installing the Debian packages it needs when they are missing.
#
#   scripts/ardenta.sh run [ARGS] build (Release), install the program folder into
#                                 ${ARDENTA_HOME:-~/.local/opt/ardenta} (its projects and
#                                 settings are kept) and start Ardenta from there
#   scripts/ardenta.sh test       build with warnings as errors and run the tests
#   scripts/ardenta.sh sanitize   the tests again under AddressSanitizer + UBSan
#   scripts/ardenta.sh tsan       the tests again under ThreadSanitizer (the share tests aside)
#   scripts/ardenta.sh bench [ARGS]  build and run every benchmark (ARGS go to each,
#                                 e.g. --benchmark_filter=Refresh)
#   scripts/ardenta.sh package    build (Release) the Debian package ardenta_<version>_amd64.deb
#                                 and check it with lintian; errors and warnings fail
#   scripts/ardenta.sh fuzz       build the libFuzzer targets with clang and run each for
#                                 ARDENTA_FUZZ_SECONDS (default 60); fails on any crash
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
command=${1:-}

build_packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n
    libglib2.0-dev libxcb1-dev libicu-dev fonts-dejavu-core fonts-liberation shared-mime-info)
# The share tests (tests/shares) add a Samba server on loopback in a
# network namespace, the clients users reach a Windows file server with
# (gvfs through FUSE, smbnetfs, the kernel's cifs) and a second one, smbclient.
test_packages=(xvfb clang-format appstream desktop-file-utils
    samba smbclient gvfs gvfs-backends gvfs-fuse fuse3 dbus libglib2.0-bin smbnetfs cifs-utils iproute2 procps)
package_packages=(dpkg-dev file lintian)
bench_packages=(libbenchmark-dev)
# ThreadSanitizer's runtime; g++ brings it, named for the tsan command's sake.
tsan_packages=(libtsan2)
fuzz_packages=(clang libclang-rt-14-dev)

# On a fresh machine the unattended upgrades may hold the package manager's
# locks for minutes, and apt-get then ends at once with status 100. Each call
# waits for them up to apt_lock_wait seconds in all, saying so every
# apt_retry_interval seconds: dpkg's lock through apt's own option, the lists
# lock of an update and the download folder's, which the option leaves out,
# by trying again while apt-get names a lock as held. As root, or through the
# sudo of install_missing.
apt_lock_wait=600
apt_retry_interval=10

apt_get_waiting() {
    local deadline=$((SECONDS + apt_lock_wait))
    local locks='/var/(lib/dpkg|lib/apt/lists|cache/apt/archives)/lock'
    local errors status started lock_timeout held
    errors=$(mktemp)
    while true; do
        started=$SECONDS
        lock_timeout=$((deadline - SECONDS))
        [ "$lock_timeout" -gt "$apt_retry_interval" ] && lock_timeout=$apt_retry_interval
        [ "$lock_timeout" -lt 0 ] && lock_timeout=0
        status=0
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@" 2>"$errors" || status=$?
        # apt-get's own words name the lock in every language.
        if [ "$status" -ne 100 ] || ! held=$(grep -m 1 -E "$locks" "$errors"); then
            cat "$errors" >&2
            break
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            cat "$errors" >&2
            echo "The package manager is still locked after ${apt_lock_wait} s;" \
                "run this command again once it is done." >&2
            break
        fi
        echo "Waiting for the package manager… ($held)" >&2
        # What apt-get did not wait itself: it gives up on the lists lock at once.
        [ $((SECONDS - started)) -lt "$apt_retry_interval" ] && sleep $((apt_retry_interval - (SECONDS - started)))
    done
    rm -f "$errors"
    return "$status"
}

install_missing() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    if [ ${#sudo[@]} -ne 0 ] && ! command -v sudo >/dev/null; then
        echo "Missing Debian packages, and no sudo to install them. As root, run:" >&2
        echo "  apt-get install ${missing[*]}" >&2
        echo "then run this command again." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt_get_waiting update -qq
    DEBIAN_FRONTEND=noninteractive apt_get_waiting install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

# The build folders, their options and the tests' environment are the
# presets of CMakePresets.json (dev, asan, tsan, release), the same an IDE or a
# plain `cmake --preset dev` uses. Presets are read from the current folder.
preset_build() {
    (cd "$root" && cmake --preset "$1" && cmake --build --preset "$1")
}

preset_test() {
    (cd "$root" && ctest --preset "$1" -j "$(nproc)")
}

# The package is built as Debian builds its packages: with the compile and
# link flags of dpkg-buildflags (-O2, _FORTIFY_SOURCE, the stack protector,
# full RELRO: hardening=+all), which take the place of ARDENTA_HARDEN, and the
# Release build type for the rest (NDEBUG, QT_NO_DEBUG), whose own -O3
# CMakeLists.txt leaves out when the flags give a level. Given on the command
# line, so that a build folder configured before takes them too.
package_configure() {
    local dir=$1
    local -x DEB_BUILD_MAINT_OPTIONS="hardening=+all${DEB_BUILD_MAINT_OPTIONS:+ $DEB_BUILD_MAINT_OPTIONS}"
    local cppflags cxxflags ldflags
    # The source folder is the one -ffile-prefix-map maps to ".".
    cppflags=$(cd "$root" && dpkg-buildflags --get CPPFLAGS)
    cxxflags=$(cd "$root" && dpkg-buildflags --get CXXFLAGS)
    ldflags=$(cd "$root" && dpkg-buildflags --get LDFLAGS)
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARDENTA_BUILD_TESTS=OFF \
        -DCMAKE_INSTALL_PREFIX=/usr -DARDENTA_HARDEN=OFF \
        "-DCMAKE_CXX_FLAGS=$cppflags $cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags"
}

# Sourced, the script only defines its functions, for its tests.
if [[ "${BASH_SOURCE[0]}" != "$0" ]]; then
    return 0
fi

case "$command" in
run)
    install_missing "${build_packages[@]}"
    preset_build release
    # The projects a user makes must outlive build/: the program runs from a
    # program folder in the home, installed over on every run. The install
    # copies the program's own files only; Projects/ and the settings files
    # there are the user's and stay as they are.
    home=$(realpath -m "${ARDENTA_HOME:-$HOME/.local/opt/ardenta}")
    cmake --install "$root/build" --component program --prefix "$home" >/dev/null
    echo "Ardenta: program folder $home, projects in $home/Projects unless chosen otherwise in the program"
    # Earlier versions of this command kept the projects in the build tree.
    if [ -n "$(ls -A "$root/build/bin/Projects" 2>/dev/null)" ]; then
        echo "Ardenta: $root/build/bin/Projects still holds projects of earlier runs;" \
            "move them to $home/Projects before deleting build/" >&2
    fi
    exec "$home/ardenta" "${@:2}"
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"
    preset_build dev
    preset_test dev
    ;;
sanitize)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    preset_build asan
    # Leaks count (the asan test preset sets ASAN_OPTIONS and LSAN_OPTIONS):
    # the suppressions name only other libraries' caches that live until
    # exit, so a leak of the program's own fails its test.
    preset_test asan
    ;;
tsan)
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${tsan_packages[@]}"
    preset_build tsan
    # A race report fails its test (the tsan test preset sets TSAN_OPTIONS);
    # tests/tsan.supp leaves out only the C library's calls made by Qt's own
    # libraries, which are not built with the sanitizer.
    # The test preset leaves out the share tests (label shares): they run the
    # core's steps on the test's own thread, and the only threads of the
    # program they reach, the listing's readers and sorters of a large folder, are the
    # same code the local suites run here; a share changes how long a call
    # takes, not which threads meet. test and sanitize still run them.
    preset_test tsan
    ;;
bench)
    install_missing "${build_packages[@]}" "${bench_packages[@]}" locales
    # The figures are for the users' locale: the sort collates Russian.
    if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
        sudo=()
        [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        "${sudo[@]}" sed -i 's/^# *ru_RU.UTF-8/ru_RU.UTF-8/' /etc/locale.gen
        "${sudo[@]}" locale-gen
    fi
    configure_and_build "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DARDENTA_BUILD_TESTS=OFF -DARDENTA_BUILD_BENCH=ON
    # Benchmark executables only: the build also leaves *_autogen folders there.
    for b in "$root"/build-bench/bench/bench_*; do
        if [ -f "$b" ] && [ -x "$b" ]; then
            LC_ALL=ru_RU.UTF-8 "$b" "${@:2}"
        fi
    done
    ;;
package)
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    package_configure "$root/build-package"
    cmake --build "$root/build-package"
    # Only this build's package is left, the one lintian checks.
    rm -f "$root"/build-package/ardenta_*.deb
    (cd "$root/build-package" && cpack -G DEB)
    deb=$(ls "$root"/build-package/ardenta_*.deb)
    lintian --fail-on error,warning "$deb"
    echo "$deb"
    ;;
fuzz)
    install_missing "${build_packages[@]}" "${fuzz_packages[@]}"
    cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DARDENTA_BUILD_TESTS=OFF -DARDENTA_BUILD_FUZZ=ON
    # Only the targets and the libraries they read with; the windows need no fuzzing.
    cmake --build "$root/build-fuzz" --target fuzz_targets
    seconds=${ARDENTA_FUZZ_SECONDS:-60}
    failed=()
    # Every target of fuzz/, one source file each.
    for source in "$root"/fuzz/fuzz_*.cpp; do
        target=${source##*/fuzz_}
        target=${target%.cpp}
        # New inputs go to the build folder; the committed seeds stay as they are.
        work="$root/build-fuzz/corpus/$target"
        artifacts="$root/build-fuzz/artifacts/$target"
        mkdir -p "$work" "$artifacts"
        # With AddressSanitizer's quarantine bounded (fuzz/FuzzOptions.cpp) a
        # target stays within a few hundred MB: more is memory that grows.
        options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=768 -malloc_limit_mb=256 -print_final_stats=1
            -artifact_prefix="$artifacts/")
        [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
        # Room for four fields of the largest count.
        [ "$target" = descriptionfile ] && options+=(-max_len=140000)
        echo "== fuzz_$target for ${seconds}s"
        if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
            "$root/build-fuzz/fuzz/fuzz_$target" "${options[@]}" "$work" "$root/fuzz/corpus/$target"; then
            failed+=("$target")
        fi
    done
    if [ ${#failed[@]} -ne 0 ]; then
        echo "crashes in: ${failed[*]} (inputs under build-fuzz/artifacts/)" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 run|test|sanitize|tsan|bench|package|fuzz" >&2
    exit 2
    ;;
esac
