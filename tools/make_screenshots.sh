#!/usr/bin/env bash
# Remakes the README's pictures docs/screenshots/main-window.png and
# docs/screenshots/create-dialog.png: the real program on a private Xvfb
# display, run from a temporary program folder that holds a few sample
# projects, driven by xdotool and captured by ImageMagick's import.
#
#   tools/make_screenshots.sh [BUILD_DIR]    BUILD_DIR defaults to build/, as
#                                            scripts/ardenta.sh run leaves it
#
# Needs the Debian packages xvfb, xdotool and imagemagick; installs those that
# are missing (through apt-get, with sudo when not run as root).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
out="$root/docs/screenshots"
packages=(xvfb xdotool imagemagick)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -ne 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -x "$build/bin/ardenta" ]; then
    echo "no program in $build/bin: build it first (scripts/ardenta.sh run, or cmake --build $build)" >&2
    exit 1
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

folder="$work/Ardenta"
cmake --install "$build" --component program --prefix "$folder" >/dev/null

# descr: four fields (name, creator, initiator, description), each a 16-bit
# little-endian byte count and then the text in Windows-1251.
field() {
    local bytes
    bytes=$(printf '%s' "$1" | iconv -f UTF-8 -t CP1251 | wc -c)
    printf "\\x$(printf %02x $((bytes & 255)))\\x$(printf %02x $((bytes >> 8)))"
    printf '%s' "$1" | iconv -f UTF-8 -t CP1251
}
project() {
    local dir="$folder/Projects/$1"
    mkdir -p "$dir"
    cp "$folder"/Config/* "$dir/"
    { field "$1"; field "$2"; field "$3"; field "$4"; } >"$dir/descr"
}
project "Пекарня на Садовой" "Иванова М. П." "ООО «Хлебный дом»" \
    "Мини-пекарня полного цикла с магазином при ней: 40 кв. м цеха, 12 сотрудников. Кредит на оборудование — 3,2 млн руб. на три года."
project "Автосервис Северный" "Петров А. В." "ИП Соколов Д. Н." \
    "Станция технического обслуживания на четыре поста с шиномонтажом."
project "Молочная ферма Заречье" "Иванова М. П." "КФХ «Заречье»" \
    "Расширение стада до 120 голов и новая линия розлива молока."
project "Цех упаковки" "Смирнов К. Е." "АО «Полимерпак»" \
    "Выпуск гибкой упаковки для пищевых продуктов, две линии."
printf 'Иванова М. П.\r\n' >"$folder/LastCreator"

# A display of our own: Xvfb picks a free number and writes it to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -m 700 "$work/runtime"
# The user's own settings and theme stay out of the pictures.
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE \
    LC_ALL=C.UTF-8 HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    "$folder/ardenta" >"$work/ardenta.log" 2>&1 &
program_pid=$!

# Waits at most 20 s for a visible window whose title matches $1.
window() {
    timeout 20 xdotool search --all --sync --onlyvisible --pid "$program_pid" --name "$1" | head -n1
}

splash=$(window '^$')
xdotool windowfocus --sync "$splash"
xdotool key space
main=$(window '^Ardenta$')
sleep 1
mkdir -p "$out"
import -window "$main" "$out/main-window.png"

# The Create button: the "Проект" frame at 9120, 1200 twips, the button 240,
# 300 inside it, 1212 x 855 (15 twips a pixel).
xdotool mousemove --window "$main" $(((9120 + 240 + 606) / 15)) $(((1200 + 300 + 427) / 15)) click 1
dialog=$(window '^Создание нового проекта$')
# The name box has the focus; a name typed in shows the dialog in use.
xdotool type --delay 120 'Кафе у вокзала'
sleep 1
import -window "$dialog" "$out/create-dialog.png"

echo "wrote $out/main-window.png and $out/create-dialog.png"
