#!/usr/bin/env bash
# Builds the console (Release) and starts it with its own program folder build/release/home, which is
# also its working directory and so holds the settings file. A new database is made there when there
# is none (admin password from MARQUEELINK_ADMIN_PASSWORD, else asked once). When the gateway simulator
# has been built it runs on 127.0.0.1:15065 while the console runs.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
scripts/ensure-packages.sh

build="$root/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARQUEELINK_TESTS=OFF -DMARQUEELINK_BENCH=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build"

home="$build/home"
mkdir -p "$home"
export MARQUEELINK_HOME="$home"
cd "$home"
if [ ! -e "$home/marqueelink.db" ]; then
  "$build/tools/ctl/marqueelinkctl" init-db
fi

# The GPRS numbers of the demo displays that the simulator reports online.
demo_online="${MARQUEELINK_DEMO_ONLINE:-13800000001,13800000002,13800000003}"
gateway="$build/tools/gateway/marqueelink-gateway"
if [ -x "$gateway" ]; then
  "$gateway" --port 15065 --bind 127.0.0.1 --online "$demo_online" &
  gateway_pid=$!
  trap 'kill "$gateway_pid" 2>/dev/null || true; wait "$gateway_pid" 2>/dev/null || true' EXIT
fi

"$build/src/app/marqueelink"
