#!/usr/bin/env bash
# Builds the console (Release) and starts it with its own program folder build/release/home, which is
# also its working directory and so holds the settings file. A new database is made there when there
# is none (admin password from MARQUEELINK_ADMIN_PASSWORD, else asked once), with a small demo
# register unless MARQUEELINK_DEMO=0; an existing database is left as it is. When the gateway
# simulator has been built it runs on 127.0.0.1:15065 while the console runs, reporting the demo
# displays online.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
scripts/ensure-packages.sh

# Let clones in other folders share compiled objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build="$root/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARQUEELINK_TESTS=OFF -DMARQUEELINK_BENCH=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build"

home="$build/home"
mkdir -p "$home"
export MARQUEELINK_HOME="$home"
cd "$home"
if [ ! -e "$home/marqueelink.db" ]; then
  "$build/tools/ctl/marqueelinkctl" init-db --demo
fi
# The simulator answers at once, so a short pause after each send pass keeps the demo lively.
if [ ! -e "$home/marqueelink.ini" ]; then
  printf '[INFORMATION]\nServerIP=127.0.0.1\nServerPort=15065\nSendWaitMS=100\n' > "$home/marqueelink.ini"
fi

# The demo displays are online, and any further GPRS numbers MARQUEELINK_DEMO_ONLINE lists.
gateway_online=(--demo)
if [ -n "${MARQUEELINK_DEMO_ONLINE:-}" ]; then
  gateway_online+=(--online "$MARQUEELINK_DEMO_ONLINE")
fi
gateway="$build/tools/gateway/marqueelink-gateway"
if [ -x "$gateway" ]; then
  "$gateway" --port 15065 --bind 127.0.0.1 "${gateway_online[@]}" \
    --log "$home/gateway-frames.log" --state-dir "$home/gateway-state" &
  gateway_pid=$!
  trap 'kill "$gateway_pid" 2>/dev/null || true; wait "$gateway_pid" 2>/dev/null || true' EXIT
fi

"$build/src/app/marqueelink"
