#!/usr/bin/env bash
# Builds Ardenta on Debian 12 and runs it, its tests or its benchmarks,
# installing the Debian packages it needs when they are missing.
#
#   scripts/ardenta.sh run        build (Release) and start Ardenta
#   scripts/ardenta.sh test       build with warnings as errors and run the tests
#   scripts/ardenta.sh sanitize   the tests again under AddressSanitizer + UBSan
#   scripts/ardenta.sh bench [ARGS]  build and run every benchmark (ARGS go to each,
#                                 e.g. --benchmark_filter=Refresh)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
command=${1:-}

build_packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n
    libglib2.0-dev libxcb1-dev libicu-dev fonts-dejavu-core fonts-liberation shared-mime-info)
test_packages=(xvfb clang-format)
bench_packages=(libbenchmark-dev)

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
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

case "$command" in
run)
    install_missing "${build_packages[@]}"
    configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DARDENTA_BUILD_TESTS=OFF
    exec "$root/build/bin/ardenta"
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"
    configure_and_build "$root/build-tests" -DCMAKE_BUILD_TYPE=Debug -DARDENTA_WERROR=ON -DARDENTA_BUILD_BENCH=ON
    ctest --test-dir "$root/build-tests" --output-on-failure -j "$(nproc)"
    ;;
sanitize)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DARDENTA_WERROR=ON -DARDENTA_SANITIZE=ON
    # Qt and fontconfig keep caches alive until exit; leaks are not what this run is for.
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$root/build-asan" --output-on-failure -j "$(nproc)"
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
*)
    echo "usage: $0 run|test|sanitize|bench" >&2
    exit 2
    ;;
esac
