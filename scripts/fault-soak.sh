#!/usr/bin/env bash
# Fault soak: 10,000 tasks over 50 send queues delivered by marqueelinkctl and the console against a
# gateway simulator that is restarted, killed and switched between fault modes every few seconds,
# while the senders are killed with SIGKILL and started again: marqueelinkctl twice and the console
# twice. At the end the database and the simulator's frame logs are checked; the figures are printed
# and any violation fails the run.
#
#   scripts/fault-soak.sh [SECONDS]        (default 180; the run stays within about SECONDS + 60)
#
# Five sends (one command each) queue 2,000 rows apiece for 2,000 displays, 40 displays per
# queue. The first two are killed a few seconds after their rows are queued; each is followed by a
# console started unattended (--login-file), which at its login starts the send thread of every
# queue with rows not "已提交", and which is killed a few seconds after it saved its first result.
# The later commands' send threads too fetch every row of their queue that is not "已提交", so what
# the killed runs left behind goes out first. Running the same command again would queue nothing
# (an equal row exists) and end at once with "没有发送任务！", which is why each run uses a command
# of its own.
set -euo pipefail

SECONDS_TOTAL=${1:-180}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build/rel"
CTL="$BUILD/tools/ctl/marqueelinkctl"
GATEWAY="$BUILD/tools/gateway/marqueelink-gateway"
CONSOLE="$BUILD/src/app/marqueelink"
DISPLAYS=2000
PER_QUEUE=40
FIRST_ID=$PER_QUEUE # ids 40..2039: queues 1..50
COMMANDS=(poweron timesync poweroff brightness reset)
FAULTS=(none silent close-mid-frame bad-ack slow-ack:300 slow-ack:1500 refuse)
SEND_WAIT_MS=10
# A run ended by --timeout may overrun by the exit bound (two seconds plus one SendWaitMS);
# one more second covers the process start and the database opening.
TIMEOUT_SLACK_MS=$((3000 + SEND_WAIT_MS))
GATEWAY_STOP_BOUND_MS=2000
# How long a console may take from its start to its first saved result before it is killed anyway:
# on a loaded machine the start alone (window, tree of 2,000 displays) took about 20 s.
CONSOLE_FIRST_RESULT_BOUND_S=60

build() {
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARQUEELINK_TESTS=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    cmake --build "$BUILD" -j 2 --target marqueelinkctl marqueelink-gateway marqueelink >/dev/null
}

now_ms() { date +%s%3N; }

free_port() {
    python3 -c 'import socket
for p in range(21000, 40000, 3):
    try:
        ss = [socket.socket() for _ in range(3)]
        for i, s in enumerate(ss): s.bind(("127.0.0.1", p + i))
        print(p); break
    except OSError: pass
    finally:
        for s in ss: s.close()'
}

make_program_folder() {
    export MARQUEELINK_HOME="$WORK/home" MARQUEELINK_ADMIN_PASSWORD=soak MARQUEELINK_PASSWORD=soak
    mkdir -p "$MARQUEELINK_HOME"
    cat >"$WORK/marqueelink.ini" <<EOF
[INFORMATION]
ServerIP=127.0.0.1
ServerPort=$PORT
SendWaitMS=$SEND_WAIT_MS
SendTimeoutMS=2000
RecvTimeoutMS=1000
TcpConnTimeoutMS=1000
RepeatCountFailed=1
ThreadSendCount=$PER_QUEUE
EOF
    # The console logs in from a file only its owner may read; its single-instance lock lives here.
    printf 'admin\n%s\n' "$MARQUEELINK_ADMIN_PASSWORD" >"$WORK/login"
    chmod 600 "$WORK/login"
    mkdir -m 700 "$WORK/runtime"
    (cd "$WORK" && "$CTL" init-db >/dev/null &&
        "$CTL" group add soak --user admin >/dev/null &&
        "$CTL" display add --name soak-template --number SK000000000 --group soak --brightness 8 --user admin >/dev/null)
    # The register is cloned from the one display added through the program, with its own ids.
    python3 - "$MARQUEELINK_HOME/marqueelink.db" "$DISPLAYS" "$FIRST_ID" <<'EOF'
import sqlite3, sys
db, count, first = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
con = sqlite3.connect(db)
cols = [r[1] for r in con.execute("PRAGMA table_info(Tab_DisplayInfo)")]
template = dict(zip(cols, con.execute("SELECT * FROM Tab_DisplayInfo").fetchone()))
con.execute("DELETE FROM Tab_DisplayInfo")
rows = []
for i in range(count):
    row = dict(template, DI_ID=first + i, DI_Name="soak-%04d" % i, DI_IP="SK%09d" % (first + i))
    rows.append([row[c] for c in cols])
con.executemany("INSERT INTO Tab_DisplayInfo (%s) VALUES (%s)" % (",".join(cols), ",".join("?" * len(cols))), rows)
con.commit()
EOF
}

# One gateway instance per line of $WORK/instances: number, mode, start ms, stop ms, how, stop time ms.
chaos() {
    local i=0
    while [ ! -e "$WORK/stop-chaos" ]; do
        i=$((i + 1))
        local mode=${FAULTS[RANDOM % ${#FAULTS[@]}]}
        local args=(--port "$PORT" --log "$WORK/frames.$i.log")
        [ "$mode" != none ] && args+=(--fault "$mode")
        : >"$WORK/frames.$i.log"
        "$GATEWAY" "${args[@]}" >"$WORK/gateway.$i.out" 2>&1 &
        local pid=$! start
        start=$(now_ms)
        sleep "$((2 + RANDOM % 4)).$((RANDOM % 10))"
        local how=TERM
        ((RANDOM % 3 == 0)) && how=KILL
        local stop
        stop=$(now_ms)
        kill -s "$how" "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "$i $mode $start $stop $how $(($(now_ms) - stop))" >>"$WORK/instances"
    done
}

rows_after() {
    python3 -c 'import sqlite3,sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM TabTasklist WHERE rid>?", (int(sys.argv[2]),)).fetchone()[0])' \
        "$MARQUEELINK_HOME/marqueelink.db" "$1" 2>/dev/null || echo 0
}

submitted_count() {
    python3 -c 'import sqlite3,sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState=?", ("已提交",)).fetchone()[0])' \
        "$MARQUEELINK_HOME/marqueelink.db" 2>/dev/null || echo 0
}

last_rid() {
    python3 -c 'import sqlite3,sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT COALESCE(MAX(rid),0) FROM TabTasklist").fetchone()[0])' \
        "$MARQUEELINK_HOME/marqueelink.db"
}

# One sender run per line of $WORK/runs: command, how it ended, exit status, duration ms, bound ms,
# total ms, tasks submitted meanwhile.
run_sender() {
    local command=$1 kill_after=$2 timeout=$3
    local before submitted
    before=$(last_rid)
    submitted=$(submitted_count)
    local start
    start=$(now_ms)
    (cd "$WORK" && exec "$CTL" send "$command" --all --user admin --timeout "$timeout") \
        >"$WORK/send.$command.out" 2>"$WORK/send.$command.err" &
    local pid=$!
    if [ "$kill_after" -gt 0 ]; then
        # Killed only once its rows are queued, so that every run's rows exist at the end.
        while kill -0 "$pid" 2>/dev/null && [ "$(rows_after "$before")" -lt "$DISPLAYS" ]; do sleep 0.2; done
        sleep "$kill_after"
        local stop
        stop=$(now_ms)
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "$command killed 137 $(($(now_ms) - stop)) 1000 $(($(now_ms) - start)) $(($(submitted_count) - submitted))" >>"$WORK/runs"
        return
    fi
    local rc=0
    wait "$pid" || rc=$?
    echo "$command ended $rc $(($(now_ms) - start)) $((timeout * 1000 + TIMEOUT_SLACK_MS)) $(($(now_ms) - start)) $(($(submitted_count) - submitted))" >>"$WORK/runs"
}

# The console started unattended, as after a power cut, and killed with SIGKILL a few seconds after
# its first saved result (or after CONSOLE_FIRST_RESULT_BOUND_S without one). A console that ended
# by itself is recorded as "died".
run_console() {
    local name=$1 kill_after=$2
    local submitted start
    submitted=$(submitted_count)
    start=$(now_ms)
    (cd "$WORK" && XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen exec "$CONSOLE" --login-file "$WORK/login") \
        >"$WORK/$name.out" 2>&1 &
    local pid=$!
    local deadline=$(($(now_ms) + CONSOLE_FIRST_RESULT_BOUND_S * 1000))
    while kill -0 "$pid" 2>/dev/null && [ "$(submitted_count)" -le "$submitted" ] && [ "$(now_ms)" -lt "$deadline" ]; do
        sleep 0.2
    done
    sleep "$kill_after"
    local how=killed rc=0 stop
    kill -0 "$pid" 2>/dev/null || how=died
    stop=$(now_ms)
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || rc=$?
    [ "$how" = died ] || rc=137
    echo "$name $how $rc $(($(now_ms) - stop)) 1000 $(($(now_ms) - start)) $(($(submitted_count) - submitted))" >>"$WORK/runs"
}

check() {
    python3 - "$WORK" "$MARQUEELINK_HOME/marqueelink.db" "$DISPLAYS" "${#COMMANDS[@]}" <<'EOF'
import datetime, glob, json, os, sqlite3, sys
from collections import Counter, defaultdict
work, db, displays, commands = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
con = sqlite3.connect(db)
violations = []

tasks = con.execute("SELECT rid, CMDID, DI_ID, PI_CMD, DI_GPRSNum, PI_CMDSTR, SubmitState FROM TabTasklist").fetchall()
keys = Counter((t[2], t[5]) for t in tasks)
duplicate_rows = sum(n - 1 for n in keys.values() if n > 1)
lost = displays * commands - len(keys)
if lost:
    violations.append("%d tasks lost (expected %d display x command pairs, found %d)" % (lost, displays * commands, len(keys)))
if duplicate_rows:
    violations.append("%d duplicate task rows" % duplicate_rows)

successes = Counter(con.execute("SELECT DI_ID, PI_Matter FROM Tab_SendLog WHERE Result='成功'").fetchall())
for rid, _, di, _, _, cmdstr, state in tasks:
    n = successes.get((di, cmdstr), 0)
    if state == "已提交" and n != 1:
        violations.append("task rid %d (display %d, %s) is 已提交 with %d 成功 rows" % (rid, di, cmdstr, n))
    elif state == "未提交" and n != 0:
        violations.append("task rid %d (display %d, %s) is 未提交 with %d 成功 rows" % (rid, di, cmdstr, n))
    elif state not in ("已提交", "未提交"):
        violations.append("task rid %d has state %r" % (rid, state))

# A frame can have been acknowledged only by an instance that answers, and only if the answer was
# due before the instance ended: it answers until its process is gone, which on a loaded machine
# came up to a few hundred milliseconds after the signal.
instances = {}
for line in open(os.path.join(work, "instances")):
    i, mode, start, stop, how, stop_ms = line.split()
    instances[int(i)] = (mode, int(start), int(stop), how, int(stop_ms))
def ack_delay(mode):
    if mode == "none":
        return 0
    if mode.startswith("slow-ack:"):
        return int(mode.split(":")[1])
    return None
def ms(text):
    return int(datetime.datetime.fromisoformat(text).timestamp() * 1000)
frames = 0
good = Counter()
acked = set()
for path in glob.glob(os.path.join(work, "frames.*.log")):
    i = int(path.rsplit(".", 2)[1])
    if i not in instances:
        continue
    mode, _, stop, _, stop_ms = instances[i]
    delay = ack_delay(mode)
    for line in open(path):
        frame = json.loads(line)
        frames += 1
        if frame["checksum"] != "good":
            continue
        key = (frame["number"], frame["transaction"], frame["command"])
        good[key] += 1
        if delay is not None and ms(frame["time"]) + delay <= stop + stop_ms:
            acked.add(key)
# Transaction numbers wrap at 3000, so two tasks of one display can share a number; the command
# byte each caption goes out with, as a healthy gateway logged it, tells them apart.
command_byte = json.load(open(os.path.join(work, "command-bytes.json")))
submitted = [t for t in tasks if t[6] == "已提交"]
for rid, cmdid, di, _, number, cmdstr, _ in submitted:
    if (number, cmdid, command_byte.get(cmdstr)) not in acked:
        violations.append("task rid %d (%s, transaction %d, command %d) is 已提交 without an acknowledged frame"
                          % (rid, number, cmdid, command_byte.get(cmdstr, -1)))
resent = sum(1 for t in tasks if good[(t[4], t[1], command_byte.get(t[5]))] > 1)

runs = [line.split() for line in open(os.path.join(work, "runs"))]
for command, how, rc, duration, bound, total, sent in runs:
    if int(duration) > int(bound):
        violations.append("sender %s (%s) took %s ms, bound %s ms" % (command, how, duration, bound))
    if how == "ended" and rc not in ("0", "1"):
        violations.append("sender %s ended with status %s" % (command, rc))
    if how == "died":
        violations.append("%s ended by itself (status %s) before it was killed" % (command, rc))
for i, (mode, _, _, how, stop_ms) in sorted(instances.items()):
    if stop_ms > int(os.environ["GATEWAY_STOP_BOUND_MS"]):
        violations.append("gateway %d (%s) took %d ms to end on SIG%s" % (i, mode, stop_ms, how))

modes = Counter(m for m, *_ in instances.values())
print("tasks          %d" % len(tasks))
print("submitted      %d" % len(submitted))
print("unsubmitted    %d" % sum(1 for t in tasks if t[6] == "未提交"))
print("frames logged  %d (good, distinct %d; tasks sent more than once %d)" % (frames, len(good), resent))
print("duplicate rows %d" % duplicate_rows)
print("command bytes  %s" % ", ".join("%s %d" % kv for kv in sorted(command_byte.items())))
print("gateways       %d (%s); SIGTERM/SIGKILL end max %d ms" % (
    len(instances), ", ".join("%s %d" % kv for kv in sorted(modes.items())),
    max(v[4] for v in instances.values())))
for command, how, rc, duration, bound, total, sent in runs:
    print("sender %-10s %-6s status %-3s %s ms (bound %s ms), ran %s ms, submitted %s" % (
        command, how, rc, duration, bound, total, sent))
print("violations     %d" % len(violations))
for v in violations[:50]:
    print("  " + v)
sys.exit(1 if violations else 0)
EOF
}

# The command byte of each command, from one display of a program folder of its own sent each
# command once through a healthy gateway.
learn_command_bytes() {
    local home="$WORK/probe" port
    port=$(free_port)
    mkdir -p "$home"
    sed "s/^ServerPort=.*/ServerPort=$port/" "$WORK/marqueelink.ini" >"$home/marqueelink.ini"
    "$GATEWAY" --port "$port" --log "$home/frames.log" >"$home/gateway.out" 2>&1 &
    local pid=$!
    until grep -q listening "$home/gateway.out"; do sleep 0.1; done
    (cd "$home" && export MARQUEELINK_HOME="$home" && "$CTL" init-db >/dev/null &&
        "$CTL" group add probe --user admin >/dev/null &&
        "$CTL" display add --name probe --number SK999999999 --group probe --brightness 8 --user admin >/dev/null &&
        for command in "${COMMANDS[@]}"; do "$CTL" send "$command" --all --user admin --timeout 10 >/dev/null; done)
    kill "$pid"
    wait "$pid" || true
    python3 - "$home" >"$WORK/command-bytes.json" <<'EOF2'
import json, sqlite3, sys
home = sys.argv[1]
frames = {f["transaction"]: f["command"] for f in map(json.loads, open(home + "/frames.log")) if f["checksum"] == "good"}
tasks = sqlite3.connect(home + "/marqueelink.db").execute("SELECT CMDID, PI_CMDSTR FROM TabTasklist").fetchall()
json.dump({caption: frames[number] for number, caption in tasks}, sys.stdout, ensure_ascii=False)
EOF2
}

main() {
    build
    WORK=$(mktemp -d /tmp/fault-soak.XXXXXX)
    PORT=$(free_port)
    export GATEWAY_STOP_BOUND_MS
    echo "work folder $WORK, gateway port $PORT, $SECONDS_TOTAL s"
    make_program_folder
    learn_command_bytes
    : >"$WORK/instances"
    : >"$WORK/runs"
    chaos &
    local chaos_pid=$!
    # The loop stops its own gateway, within one of its periods.
    trap 'touch "$WORK/stop-chaos"; wait $chaos_pid' EXIT
    # Two runs killed a few seconds after their rows are queued, each followed by a console killed a
    # few seconds after its first saved result; the rest of the time is shared by three runs ended
    # by --timeout at the latest.
    local share=$(((SECONDS_TOTAL - 30) / 3))
    ((share < 5)) && share=5
    run_sender "${COMMANDS[0]}" "$((2 + RANDOM % 3))" "$share"
    run_console console-1 "$((2 + RANDOM % 3))"
    run_sender "${COMMANDS[1]}" "$((2 + RANDOM % 3))" "$share"
    run_console console-2 "$((2 + RANDOM % 3))"
    run_sender "${COMMANDS[2]}" 0 "$share"
    run_sender "${COMMANDS[3]}" 0 "$share"
    run_sender "${COMMANDS[4]}" 0 "$share"
    touch "$WORK/stop-chaos"
    wait "$chaos_pid" || true
    trap - EXIT
    check
}

main
