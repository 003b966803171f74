#!/usr/bin/env bash
# Runs a test binary on a real SMB share, reached the way a desktop reaches a
# Windows file server:
#
#   run_share_suite.sh gvfs|smbnetfs|cifs TEST_BINARY [TEST ARGUMENTS]
#
# A Samba server runs in a network namespace of its own (loopback only), for
# a user added for this run, and its share is mounted through the client
# named: gvfs (gvfsd and gvfsd-fuse on a private D-Bus session, gio mount),
# smbnetfs, or the kernel's cifs. The binary is then run with
#   ARDENTA_SHARE_KIND    the client
#   ARDENTA_SHARE_MOUNT   the share's root as the client shows it
#   ARDENTA_SHARE_SERVER  the share's folder on the server's own disk
#   ARDENTA_SHARE_OWNER   the server's user, who owns what the server makes
#   ARDENTA_SHARE_CLIENT  a command that runs its argument as smbclient
#                         commands on the share: a second computer
# Exits 77 (a skip) with the reason when this machine cannot do it: not
# root, no FUSE, no network namespaces, a client's packages missing, or a
# kernel without cifs. Everything started here is stopped by its PID, and
# the mounts, the namespace, the user and the work folder are removed, when
# the run ends in any way but SIGKILL.
set -uo pipefail

readonly skip_status=77
kind=${1:-}
binary=${2:-}
[ $# -ge 2 ] && shift 2

say() { echo "run_share_suite ($kind): $*"; }
skip() {
    say "SKIPPED: $*"
    exit "$skip_status"
}
fail() {
    say "FAILED: $*" >&2
    exit 1
}

case "$kind" in
gvfs | smbnetfs | cifs) ;;
*)
    echo "usage: $0 gvfs|smbnetfs|cifs TEST_BINARY [ARGS]" >&2
    exit 2
    ;;
esac
[ -x "$binary" ] || fail "no test binary at '$binary'"

# What the machine must offer; anything missing is a skip that says what.
[ "$(id -u)" -eq 0 ] || skip "needs root (a network namespace, a user of the server's, mounts, drop_caches)"
missing=()
for program in ip nsenter useradd userdel pgrep mountpoint timeout smbd smbpasswd smbclient; do
    command -v "$program" >/dev/null || missing+=("$program")
done
case "$kind" in
gvfs)
    for program in dbus-daemon gdbus gio fusermount3 /usr/libexec/gvfsd /usr/libexec/gvfsd-fuse \
        /usr/libexec/gvfsd-smb; do
        command -v "$program" >/dev/null || missing+=("$program")
    done
    ;;
smbnetfs)
    for program in smbnetfs fusermount3; do
        command -v "$program" >/dev/null || missing+=("$program")
    done
    ;;
esac
[ ${#missing[@]} -eq 0 ] || skip "not installed: ${missing[*]} (scripts/ardenta.sh test installs the packages:" \
    "samba smbclient gvfs gvfs-backends gvfs-fuse fuse3 dbus libglib2.0-bin smbnetfs cifs-utils iproute2 procps)"
if [ "$kind" != cifs ]; then
    [ -c /dev/fuse ] || skip "no FUSE on this machine: /dev/fuse is missing"
    grep -qw fuse /proc/filesystems || skip "no FUSE on this machine: the kernel lists no fuse file system"
fi

# Unique per run: the namespace, the user and the work folder carry one id,
# so runs side by side (ctest -j) never meet.
id=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n')
ns=ardenta-smb-$id
user=ardsmb$id
password=ardenta-$id
work=$(mktemp -d "${TMPDIR:-/tmp}/ardenta-smb-$id.XXXX") || fail "cannot make a work folder"
# The server's user must reach the share inside it.
chmod 755 "$work"
samba=$work/samba
share=$work/srv/share
conf=$samba/smb.conf

added_namespace=
added_user=
smbd_pid=
dbus_pid=
gvfsd_pid=
fuse_pid=
smbnetfs_pid=
test_pid=
mounted=()
gio_mounted=

# In the server's namespace. Started in the background straight, never
# through a function, so that $! is the program itself.
netns=/run/netns/$ns
inns() { nsenter --net="$netns" "$@"; }

# A process counts as gone once it is reaped or a zombie.
alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# TERM to a process (with "group": to the process group it leads), KILL to
# what is left after a bounded wait, and the process reaped when it is a
# child of this shell.
stop() {
    local pid=$1 target=$1 i
    [ -n "$pid" ] || return 0
    [ "${2:-}" = group ] && target=-$pid
    kill -TERM -- "$target" 2>/dev/null || return 0
    for ((i = 0; i < 50; i++)); do
        alive "$pid" || break
        sleep 0.1
    done
    kill -KILL -- "$target" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        alive "$pid" || break
        sleep 0.1
    done
    alive "$pid" || wait "$pid" 2>/dev/null
    return 0
}

# The children of a process, found by their parent's PID: a daemon's
# helpers that it started itself (gvfsd's backends, smbnetfs's workers),
# ended while it is there to reap them.
stop_children() {
    local child
    [ -n "$1" ] || return 0
    for child in $(pgrep -P "$1"); do
        stop "$child"
    done
}

stop_with_children() {
    stop_children "$1"
    stop "$1"
}

cleanup() {
    local status=$? mount_point
    trap - EXIT INT TERM HUP
    set +e
    stop "$test_pid"
    if [ -n "$gio_mounted" ]; then
        DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus timeout 20 gio mount -u "smb://127.0.0.1/share/" \
            >/dev/null 2>&1
    fi
    stop_children "$smbnetfs_pid"
    for mount_point in "${mounted[@]}"; do
        # Lazily when busy: a walker of another job may have the mount open.
        umount "$mount_point" 2>/dev/null || umount -l "$mount_point" 2>/dev/null
    done
    stop "$fuse_pid"
    stop "$smbnetfs_pid"
    stop_with_children "$gvfsd_pid"
    stop_with_children "$dbus_pid"
    # smbd leads a process group of its own, with its helpers in it: these
    # first, while it is there to reap them, then whatever is left.
    stop_with_children "$smbd_pid"
    stop "$smbd_pid" group
    [ -n "$added_namespace" ] && ip netns delete "$ns" 2>/dev/null
    [ -n "$added_user" ] && userdel "$user" 2>/dev/null
    # Never into a mount left behind.
    for mount_point in "${mounted[@]}"; do
        if mountpoint -q "$mount_point"; then
            say "still mounted, left in place: $mount_point" >&2
            exit "$([ "$status" -eq 0 ] && echo 1 || echo "$status")"
        fi
    done
    rm -rf --one-file-system "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# What the server and the clients said, when a step fails.
logs() {
    local file
    for file in "$samba"/log/* "$work"/*.log; do
        [ -f "$file" ] && [ -s "$file" ] || continue
        echo "--- $file" >&2
        tail -n 30 "$file" >&2
    done
}

# Runs the command until it succeeds, at most count times, 0.2 s apart.
retry() {
    local count=$1 i
    shift
    for ((i = 0; i < count; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# The server: a namespace with loopback alone, a user, the share.
if ! ip netns add "$ns" 2>"$work/netns.err"; then
    skip "no network namespaces here: ip netns add says: $(cat "$work/netns.err")"
fi
added_namespace=1
inns ip link set lo up || fail "cannot bring up loopback in the namespace"

useradd -M -N -d /nonexistent -s /usr/sbin/nologin "$user" || fail "cannot add the user $user"
added_user=1
mkdir -p "$samba"/{private,lock,state,cache,pid,log,ncalrpc} "$share"
chown "$user:" "$share"
cat >"$conf" <<EOF
[global]
    server role = standalone server
    workgroup = WORKGROUP
    netbios name = ARDSMB
    interfaces = lo
    bind interfaces only = yes
    smb ports = 445
    disable netbios = yes
    private dir = $samba/private
    lock directory = $samba/lock
    state directory = $samba/state
    cache directory = $samba/cache
    pid directory = $samba/pid
    ncalrpc dir = $samba/ncalrpc
    log file = $samba/log/%m.log
    passdb backend = tdbsam:$samba/private/passdb.tdb
    map to guest = never
    server min protocol = SMB2_02
    load printers = no
    printing = bsd
    printcap name = /dev/null
[share]
    path = $share
    read only = no
    valid users = $user
    force user = $user
    create mask = 0644
    directory mask = 0755
EOF
printf '%s\n%s\n' "$password" "$password" | smbpasswd -c "$conf" -s -a "$user" >/dev/null ||
    fail "cannot give $user a Samba password"
# In the foreground, leading a process group of its own: stopped by that id.
nsenter --net="$netns" setsid smbd -F --no-process-group -s "$conf" --debug-stdout -d 1 >"$samba/log/smbd.out" 2>&1 &
smbd_pid=$!

second_client=$work/second-client
cat >"$second_client" <<EOF
#!/bin/sh
# Another computer: smbclient, run in the server's namespace, with the commands given.
exec nsenter --net=/run/netns/$ns smbclient -s $conf //127.0.0.1/share -U $user%$password -c "\$1"
EOF
chmod 755 "$second_client"
if ! retry 50 "$second_client" ls >/dev/null 2>&1; then
    logs
    fail "the server does not answer"
fi
say "server up: namespace $ns, user $user, share $share"

# The client.
case "$kind" in
gvfs)
    run=$work/run
    mkdir -m 700 "$run"
    # A bus of its own: nothing is activated on it, so no volume monitor
    # or other desktop service starts behind the run's back.
    cat >"$work/dbus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$work/dbus.conf" --nofork --nopidfile >"$work/dbus.log" 2>&1 &
    dbus_pid=$!
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus XDG_RUNTIME_DIR=$run
    export GVFS_REMOTE_VOLUME_MONITOR_IGNORE=1 GIO_USE_VOLUME_MONITOR=unix
    retry 50 test -S "$work/bus" || {
        logs
        fail "the D-Bus session did not start"
    }
    # gvfsd and its smb backend connect from the server's namespace.
    nsenter --net="$netns" /usr/libexec/gvfsd --no-fuse >"$work/gvfsd.log" 2>&1 &
    gvfsd_pid=$!
    owned() {
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.gtk.vfs.Daemon 2>/dev/null | grep -q true
    }
    retry 50 owned || {
        logs
        fail "gvfsd did not come up"
    }
    mkdir "$run/gvfs"
    nsenter --net="$netns" /usr/libexec/gvfsd-fuse "$run/gvfs" -f >"$work/gvfsd-fuse.log" 2>&1 &
    fuse_pid=$!
    retry 50 mountpoint -q "$run/gvfs" || {
        logs
        fail "gvfsd-fuse did not mount $run/gvfs"
    }
    mounted+=("$run/gvfs")
    printf '%s\nWORKGROUP\n%s\n' "$user" "$password" |
        inns timeout 60 gio mount "smb://127.0.0.1/share/" >"$work/gio.log" 2>&1 || {
        logs
        fail "gio mount failed"
    }
    gio_mounted=1
    root="$run/gvfs/smb-share:server=127.0.0.1,share=share"
    ;;
smbnetfs)
    home=$work/smbnetfs-home
    mkdir -p "$home/.smb" "$work/mnt/smbnetfs"
    cat >"$home/.smb/smbnetfs.conf" <<EOF
auth "127.0.0.1" "$user" "$password"
host 127.0.0.1 WORKGROUP visible=true
smb_query_browsers false
use_libsecret false
EOF
    cp "$conf" "$home/.smb/smb.conf"
    chmod 600 "$home/.smb/"*
    # As users run it: its defaults (no free space reported, its caches) kept.
    HOME=$home nsenter --net="$netns" smbnetfs "$work/mnt/smbnetfs" -f >"$work/smbnetfs.log" 2>&1 &
    smbnetfs_pid=$!
    retry 50 mountpoint -q "$work/mnt/smbnetfs" || {
        logs
        fail "smbnetfs did not mount"
    }
    mounted+=("$work/mnt/smbnetfs")
    root=$work/mnt/smbnetfs/127.0.0.1/share
    ;;
cifs)
    mkdir -p "$work/mnt/cifs"
    if ! inns mount -t cifs //127.0.0.1/share "$work/mnt/cifs" \
        -o "username=$user,password=$password,vers=3.0,uid=0,gid=0" 2>"$work/cifs.err"; then
        reason=$(tr '\n' ' ' <"$work/cifs.err")
        grep -qw cifs /proc/filesystems || reason+="(this kernel, $(uname -r), has no cifs file system)"
        skip "the kernel's cifs mount fails: $reason"
    fi
    mounted+=("$work/mnt/cifs")
    root=$work/mnt/cifs
    ;;
esac
retry 50 ls "$root/" >/dev/null 2>&1 || {
    logs
    fail "the share does not show at $root"
}
say "mounted at $root"

# The binary in the background, so a signal reaches the trap at once.
ARDENTA_SHARE_KIND=$kind ARDENTA_SHARE_MOUNT=$root ARDENTA_SHARE_SERVER=$share ARDENTA_SHARE_OWNER=$user \
    ARDENTA_SHARE_CLIENT=$second_client timeout -k 10 240 "$binary" "$@" &
test_pid=$!
wait "$test_pid"
status=$?
test_pid=
[ "$status" -eq 124 ] && say "the test binary ran out of its 240 s" >&2
# Its failure count must not read as a skip.
[ "$status" -eq "$skip_status" ] && status=1
exit "$status"
