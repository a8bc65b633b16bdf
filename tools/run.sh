#!/usr/bin/env bash
# Builds and starts the client. With no irc:// argument it makes sure a local ngircd
# listens on 127.0.0.1:6667, the server the default server list points at.
set -euo pipefail
# Debian installs ngircd in /usr/sbin, outside an ordinary user's PATH.
export PATH="$PATH:/usr/sbin:/sbin"

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$REPO/build-run"
LOCAL_PORT=6667

bash "$REPO/tools/setup.sh"
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DZEPHLIN_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target zephlinirc

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    cat >&2 <<HINT
No display found. Run the client under a virtual X server:
    xvfb-run -a tools/run.sh $*
or with no display at all:
    QT_QPA_PLATFORM=offscreen tools/run.sh $*
HINT
    exit 1
fi

binary="$BUILD/src/app/zephlinirc"
if [[ ! -x $binary ]]; then
    binary=$(find "$BUILD" -type f -name zephlinirc -perm -u+x | head -n 1)
fi

server_given=false
for arg in "$@"; do
    [[ $arg == irc://* || $arg == ircs://* ]] && server_given=true
done

listening() {
    timeout 1 bash -c "exec 3<>/dev/tcp/127.0.0.1/$LOCAL_PORT" 2>/dev/null
}

ngircd_pid=""
ngircd_dir=""
stop_ngircd() {
    if [[ -n $ngircd_pid ]]; then
        kill "$ngircd_pid" 2>/dev/null || true
        wait "$ngircd_pid" 2>/dev/null || true
    fi
    [[ -z $ngircd_dir ]] || rm -rf "$ngircd_dir"
}

start_ngircd() {
    ngircd_dir=$(mktemp -d)
    # ngircd started as root drops to nobody, which must still read its files.
    chmod 0755 "$ngircd_dir"
    printf 'Welcome to the local ZephlinIRC test server.\n' >"$ngircd_dir/motd.txt"
    cat >"$ngircd_dir/ngircd.conf" <<CONF
[Global]
Name = irc.local.test
Info = Local server for ZephlinIRC
AdminInfo1 = ZephlinIRC
AdminInfo2 = Loopback only
AdminEMail = nobody@irc.local.test
Listen = 127.0.0.1
Ports = $LOCAL_PORT
MotdFile = $ngircd_dir/motd.txt
[Limits]
MaxConnectionsIP = 0
MaxNickLength = 30
MaxJoins = 0
MaxPenaltyTime = 0
[Options]
PAM = no
Ident = no
DNS = no
CONF
    chmod 0644 "$ngircd_dir"/*
    ngircd -n -f "$ngircd_dir/ngircd.conf" </dev/null >"$ngircd_dir/ngircd.log" 2>&1 &
    ngircd_pid=$!
    for _ in $(seq 50); do
        listening && return 0
        kill -0 "$ngircd_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "ngircd did not start; its log:" >&2
    cat "$ngircd_dir/ngircd.log" >&2
    return 1
}

if ! $server_given && ! listening; then
    trap stop_ngircd EXIT
    start_ngircd
    echo "Started ngircd on 127.0.0.1:$LOCAL_PORT (PID $ngircd_pid); it stops with the client."
fi
# With no server given, the client goes to the local one.
$server_given || set -- "$@" "irc://127.0.0.1:$LOCAL_PORT"

# SIGTERM is the client's orderly shutdown (QUIT sent, settings saved); pass signals on
# as that and stay until it is done, so the EXIT trap stops ngircd afterwards.
"$binary" "$@" </dev/null &
client_pid=$!
trap 'kill -TERM "$client_pid" 2>/dev/null || true' INT TERM
status=0
wait "$client_pid" || status=$?
while kill -0 "$client_pid" 2>/dev/null; do
    status=0
    wait "$client_pid" || status=$?
done
exit "$status"
