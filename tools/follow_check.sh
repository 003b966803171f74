#!/bin/bash
# follow_check.sh PROGDIR OUTDIR [PROJECTS=100] [WHERE=both|local|sshfs] [DELAY_MS_ONE_WAY=10]
#
# The list following the projects folder, in the real window: the program from PROGDIR (a program folder: ardenta,
# Config/) under its own Xvfb, on a local projects folder and on a real sshfs share mounted with sshfs's defaults
# (its caches on), served over SFTP from a network namespace behind a wirefilter that delays each direction.
# While the program runs, another process (on the share: the server's side, as another computer would) makes a
# project folder and deletes it again, three times; each time is measured until the window's image changes
# (tools/watch.c of the slow-share tool, every 5 ms), and the selected project's caption and data are compared with
# what they were before (a crop of the window, pixel for pixel). Before that the program is left idle for 20 s and
# its processor time read from /proc/PID/stat (utime + stime, every thread's) and /proc/PID/task/*/schedstat (ns).
# Needs root (namespaces, FUSE) and the Debian packages of the slow-share tool. Everything it starts is stopped and
# everything it sets up removed on exit. Env: DISP (X display, default :357), SLOWSHARE (the slow-share tool's folder),
# REPS (projects made and deleted at each place, default 3).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 PROGDIR OUTDIR [PROJECTS] [both|local|sshfs] [DELAY_MS_ONE_WAY]" >&2; exit 2; }
PROG=$(realpath "$1"); O=$(realpath -m "$2"); NPROJ=${3:-100}; WHERE=${4:-both}; DELAY=${5:-10}
SLOWSHARE=${SLOWSHARE:-$HERE/../../shared/tools/slow-share}
export DISPLAY=${DISP:-:357}
[ -x "$PROG/ardenta" ] && [ -f "$PROG/Config/orla.xls" ] || { echo "$PROG is not a program folder" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "needs root (namespaces, FUSE)" >&2; exit 2; }
[ -f "$SLOWSHARE/tools/watch.c" ] || { echo "no slow-share tool at $SLOWSHARE (set SLOWSHARE)" >&2; exit 2; }
NS_S=hfw_srv; NS_M=hfw_mid; NS_C=hfw_cli; SRVIP=169.254.78.2; CLIIP=169.254.78.1; PORT=2222
[ -e /tmp/.X${DISPLAY#:}-lock ] && { echo "display $DISPLAY is in use" >&2; exit 2; }

mkdir -p "$O"; W=$O/work; rm -rf "$W"; mkdir -p $W/{ssh,vde,srv,mnt,tools,local} $O/shots
LOG=$O/run.log; : > $LOG; RES=$O/results.txt; : > $RES
log() { echo "[$(date +%T.%3N)] $*" | tee -a $LOG >&2; }
now() { date +%s.%N; }
APID=; WPID=; XPID=; SSHFSPID=; SSHDPID=; NET=0
kill_wait() { [ -n "${1:-}" ] && kill "$1" 2>/dev/null && { for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done; kill -9 "$1" 2>/dev/null; }; wait "$1" 2>/dev/null; return 0; }
cleanup() {
  set +e; trap - EXIT INT TERM
  kill_wait "$WPID"; kill_wait "$APID"
  if mountpoint -q $W/mnt; then fusermount3 -u $W/mnt 2>/dev/null || fusermount3 -uz $W/mnt; fi
  kill_wait "$SSHFSPID"; kill_wait "$XPID"; kill_wait "$SSHDPID"
  for p in $W/vde/wf.pid $W/vde/sw.pid; do [ -s $p ] && kill_wait "$(cat $p)"; done
  if [ $NET = 1 ]; then
    for n in $NS_C $NS_S $NS_M; do ip netns pids $n 2>/dev/null | while read -r p; do kill "$p" 2>/dev/null; done; done
    sleep 0.2; for n in $NS_C $NS_S $NS_M; do ip netns del $n 2>/dev/null; done
  fi
  mountpoint -q $W/mnt || rm -rf $W/srv $W/local $W/app
  log "cleaned up"
}
trap cleanup EXIT
trap 'log "interrupted"; exit 130' INT TERM
die() { log "FAILED: $*"; exit 1; }

make_projects() {  # FOLDER N
  /usr/bin/python3 - "$1" "$PROG/Config/orla.xls" "$2" <<'PY' || die "making projects"
import os, shutil, struct, sys
root, xls, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
def field(s): b = s.encode('cp1251'); return struct.pack('<h', len(b)) + b
for i in range(1, n + 1):
    name = 'Proekt %04d' % i; d = os.path.join(root, name); os.makedirs(d)
    shutil.copyfile(xls, os.path.join(d, 'orla.xls'))
    with open(os.path.join(d, 'descr'), 'wb') as f:
        f.write(field(name) + field('Иванов И.И. %d' % i) + field('ООО Заказчик %04d' % i) + field('Бизнес-план %d.' % i))
PY
}

# ---------------------------------------------------------------- X, tools
gcc -O2 -o $W/tools/watch "$SLOWSHARE/tools/watch.c" -lxcb || die "building watch"
Xvfb $DISPLAY -screen 0 1280x1024x24 -nolisten tcp >$O/xvfb.log 2>&1 & XPID=$!
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
xdotool getdisplaygeometry >/dev/null 2>&1 || die Xvfb
cp -r "$PROG" $W/app
FIRSTITEM_XY="6000 1580"   # twips, relative to the window (see the slow-share tool)
click() { xdotool mousemove --window "$1" $(( $2 / 15 )) $(( $3 / 15 )) click 1; xdotool mousemove 1275 1019; }
wait_name() { local id=""; for _ in $(seq 1 ${2:-3000}); do id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1); [ -n "$id" ] && { echo "$id"; return 0; }; sleep 0.01; done; return 1; }
ticks() { awk '{print $14 + $15}' /proc/$1/stat; }
runns() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
# The selected project's caption and data (the window's left side), and the list's rows.
DATA_CROP="325x300+0+0"; LIST_CROP="240x200+343+95"
crop_hash() { convert "$1" -crop "$2" +repage rgb:- | md5sum | cut -c1-16; }

start_app() {  # FOLDER -> APID, MW; the first entries selected: the fourth one, Proekt 0004
  printf '%s\r\n' "$1" > $W/app/ProjectsFolder.cfg
  ( cd /; exec env LANG=C.UTF-8 $W/app/ardenta ) >>$O/app.log 2>&1 & APID=$!
  local splash=; for _ in $(seq 1 500); do splash=$(xdotool search --onlyvisible --name '' 2>/dev/null | head -n1); [ -n "$splash" ] && break; sleep 0.02; done
  [ -n "$splash" ] || die "no splash window"; xdotool windowfocus --sync $splash 2>/dev/null; sleep 0.5; xdotool key a
  MW=$(wait_name '^Ardenta$' 6000) || die "no main window"
  sleep 2; xdotool windowfocus --sync $MW; click $MW $FIRSTITEM_XY; sleep 0.5
  xdotool key Down Down Down; sleep 1.5
}

# One place: idle cost, then three projects made and deleted by another process. KIND FOLDER_SEEN FOLDER_CHANGED LIMIT_S
run_place() {
  local kind=$1 seen=$2 changed=$3 limit=$4
  start_app "$seen"; log "$kind: program $APID on $seen ($(ls "$seen" | wc -l) entries)"
  import -window $MW $O/shots/${kind}_before.png
  local data0 list0; data0=$(crop_hash $O/shots/${kind}_before.png $DATA_CROP); list0=$(crop_hash $O/shots/${kind}_before.png $LIST_CROP)
  local t0 n0 t1 n1; t0=$(ticks $APID); n0=$(runns $APID); sleep 20; t1=$(ticks $APID); n1=$(runns $APID)
  echo "$kind idle 20 s: $((t1 - t0)) ticks of 10 ms (stat), $(echo "scale=1; ($n1 - $n0) / 1000000" | bc) ms (schedstat)" | tee -a $RES
  WATCHF=$O/watch_$kind.txt; $W/tools/watch $MW $WATCHF & WPID=$!; sleep 1
  for r in $(seq ${REPS:-3}); do
    for action in make delete; do
      local name="Proekt 0002 new $r" s e shown ok listed
      sleep 0.$((RANDOM % 10))   # anywhere between two looks
      s=$(now)
      if [ $action = make ]; then mkdir "$changed/$name" && cp "$changed/Proekt 0001/descr" "$changed/$name/"; else rm -rf "$changed/$name"; fi
      shown=; for _ in $(seq 1 $((limit * 20))); do
        e=$(awk -v s=$s '$1 > s {print $1; exit}' $WATCHF); [ -n "$e" ] && { shown=$(echo "$e - $s" | bc); break; }; sleep 0.05; done
      sleep 1; import -window $MW $O/shots/${kind}_${action}$r.png
      ok=no; [ "$(crop_hash $O/shots/${kind}_${action}$r.png $DATA_CROP)" = "$data0" ] && ok=yes
      # Made: the rows differ from before (the new one shows between 0002 and 0003); deleted: as before.
      listed=no; if [ "$(crop_hash $O/shots/${kind}_${action}$r.png $LIST_CROP)" = "$list0" ]; then [ $action = delete ] && listed=yes; else [ $action = make ] && listed=yes; fi
      echo "$kind $action $r: shown after ${shown:-never (over ${limit} s)} s, rows as expected: $listed, selection and its data as before: $ok" | tee -a $RES
    done
  done
  local t2 n2; t2=$(ticks $APID); n2=$(runns $APID)
  echo "$kind whole run: $t2 ticks; after the idle 20 s $((t2 - t1)) ticks" | tee -a $RES
  kill_wait "$WPID"; WPID=; kill_wait "$APID"; APID=
}

# ---------------------------------------------------------------- local disk
if [ $WHERE != sshfs ]; then
  make_projects $W/local/P $NPROJ
  run_place local $W/local/P $W/local/P 10
fi

# ---------------------------------------------------------------- sshfs (network, sshd, mount: as the slow-share tool)
if [ $WHERE != local ]; then
  for t in vde_switch wirefilter sshfs /usr/sbin/sshd ssh-keygen fusermount3; do command -v $t >/dev/null || die "missing $t"; done
  for n in $NS_S $NS_M $NS_C; do ip netns list | grep -qw "^$n" && die "namespace $n exists already (another run?)"; done
  NET=1
  for n in $NS_S $NS_M $NS_C; do ip netns add $n || die "netns add $n"; ip -n $n link set lo up; done
  ip -n $NS_M link add hfwc1 type veth peer name hfwc0 netns $NS_C || die veth-c
  ip -n $NS_M link add hfws1 type veth peer name hfws0 netns $NS_S || die veth-s
  ip -n $NS_C addr add $CLIIP/24 dev hfwc0; ip -n $NS_C link set hfwc0 up
  ip -n $NS_S addr add $SRVIP/24 dev hfws0; ip -n $NS_S link set hfws0 up
  for b in brC brS; do ip -n $NS_M link add $b type bridge || die bridge; ip -n $NS_M link set $b up; done
  ip -n $NS_M link set hfwc1 master brC up; ip -n $NS_M link set hfws1 master brS up
  ip netns exec $NS_M vde_switch --hub --tap tapA -s $W/vde/sw -M $W/vde/sw.mgmt -d -p $W/vde/sw.pid >$W/vde/sw.log 2>&1 || die vde_switch
  for _ in $(seq 100); do ip -n $NS_M link show tapA >/dev/null 2>&1 && [ -S $W/vde/sw/ctl ] && break; sleep 0.05; done
  ip -n $NS_M link set tapA master brC up || die tapA
  ip netns exec $NS_M wirefilter -v $W/vde/sw:tap://tapB -d $DELAY -M $W/vde/wf.mgmt --daemon --pidfile $W/vde/wf.pid >$W/vde/wf.log 2>&1 || die wirefilter
  for _ in $(seq 100); do ip -n $NS_M link show tapB >/dev/null 2>&1 && break; sleep 0.05; done
  ip -n $NS_M link set tapB master brS up || die tapB
  ssh-keygen -q -t ed25519 -N '' -f $W/ssh/hostkey; ssh-keygen -q -t ed25519 -N '' -f $W/ssh/clientkey
  cp $W/ssh/clientkey.pub $W/ssh/authorized_keys
  cat > $W/ssh/sshd_config <<EOF
Port $PORT
ListenAddress $SRVIP
HostKey $W/ssh/hostkey
PidFile $W/ssh/sshd.pid
AuthorizedKeysFile $W/ssh/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
UseDNS no
Subsystem sftp internal-sftp
EOF
  mkdir -p /run/sshd
  ip netns exec $NS_S /usr/sbin/sshd -D -e -f $W/ssh/sshd_config >$O/sshd.log 2>&1 & SSHDPID=$!
  make_projects $W/srv/P $NPROJ
  for _ in $(seq 100); do ip netns exec $NS_C bash -c "echo > /dev/tcp/$SRVIP/$PORT" 2>/dev/null && break; sleep 0.1; done
  # sshfs's defaults: its directory and attribute cache on (dcache_timeout 20 s), the kernel's attr_timeout 1 s.
  setsid sshfs -f -o ssh_command="ip netns exec $NS_C ssh -p $PORT -i $W/ssh/clientkey -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR" \
    root@$SRVIP:$W/srv $W/mnt </dev/null >>$O/sshfs.log 2>&1 & SSHFSPID=$!
  for _ in $(seq 100); do mountpoint -q $W/mnt && break; sleep 0.1; done
  mountpoint -q $W/mnt && [ -d $W/mnt/P ] || die "sshfs mount"
  log "sshfs: $(ls $W/mnt/P | wc -l) entries, one-way delay $DELAY ms"
  run_place sshfs $W/mnt/P $W/srv/P 40
fi
log "results in $RES, screenshots in $O/shots"
cat $RES
